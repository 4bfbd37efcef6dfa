#pragma once
#include "viewer/FollowReader.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QTimer;
class ViewerDocument;

/// File > Follow: every second each file on the chart is asked for what it gained; grown or
/// replaced files take their new samples into the document, the time window stays at the end
/// unless the user moved it away, and redraw is called once. A poll costs one stat and, when the
/// file grew, a read of the new bytes only.
class FollowController : public QObject {
    Q_OBJECT
public:
    FollowController(ViewerDocument& document, std::function<void()> redraw, QObject* parent = nullptr);
    ~FollowController() override;

    /// Starts or stops following; starting reads every file once (a last line without its end is
    /// left out until it is complete).
    void setOn(bool on);
    bool isOn() const;
    /// One poll, as the timer does it; true when the document changed.
    bool poll();

    /// Bytes read from the files by the last poll that found something new, for the record.
    qint64 lastBytesRead() const { return m_lastBytes; }
    /// Polls that changed the document since following started.
    int updates() const { return m_updates; }

Q_SIGNALS:
    /// A file could not be read while following (it stays as it was shown).
    void failed(const QString& path, const QString& reason);

private:
    ViewerDocument& m_document;
    std::function<void()> m_redraw;
    QTimer* m_timer;
    std::map<QString, std::unique_ptr<FollowReader>> m_readers; ///< by the file's path
    qint64 m_lastBytes = 0;
    int m_updates = 0;
};
