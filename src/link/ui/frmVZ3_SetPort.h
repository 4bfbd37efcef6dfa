#pragma once
#include "link/LinkSettings.h"
#include "link/ui/PortChoices.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class SerialPort;

/// The port set-up dialog: edits the seven link settings as texts and tests a chosen port with its
/// own port object. It gives the settings back; saving them and showing them is the caller's job.
class frmVZ3_SetPort final : public QDialog {
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<SerialPort>()>;

    /// Shows settings and, when the port text is not empty, tests that port at once.
    frmVZ3_SetPort(const LinkSettings& settings, const PortFactory& makePort, QWidget* parent = nullptr,
                   const QStringList& systemPorts = systemPortPaths());
    ~frmVZ3_SetPort() override;

    /// The seven texts as the combos show them, typed texts included.
    LinkSettings settings() const;
    QString message() const;

    /// Runs the dialog modally: the edited settings on OK, nothing on Cancel.
    static std::optional<LinkSettings> edit(const LinkSettings& settings, const PortFactory& makePort,
                                            QWidget* parent = nullptr);

private:
    void testPort(const QString& portText);

    QList<QComboBox*> m_combos; ///< in the order of the field table
    QComboBox* cmbPort = nullptr;
    QLabel* lblMsg = nullptr;
    std::unique_ptr<SerialPort> MSComm1;
};
