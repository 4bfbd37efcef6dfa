#pragma once
#include <QString>

/// Where a program finds its settings: the CFG folder beside the executable, or the user's
/// configuration folder when the program's own folder cannot be written. Knows no file names.
class ProgramFolder {
public:
    /// Folders of the running program (the executable's folder and $XDG_CONFIG_HOME). With HOME
    /// unset or empty, HOME is first set to the account's home from the password database, so that
    /// these folders and every later dialog of the process lie there and not under "/".
    static ProgramFolder forRunningProgram();
    /// Folders given explicitly (tests, tools). Without userDocuments, data files fall back to
    /// userConfigHome/vz3/Data.
    ProgramFolder(QString programDir, QString userConfigHome, QString userDocuments = {});

    QString programDir() const { return m_programDir; }
    /// The CFG folder, created when missing: programDir/CFG when that can be written,
    /// else userConfigHome/vz3/CFG. Chosen at the first call and kept for the run: a folder that
    /// turns read-only later must not send reads elsewhere (the password would fall back to the default).
    QString cfgDir() const;
    /// Path of a settings file in the CFG folder.
    QString cfgFile(const QString& name) const;
    /// Where data files go unless the user chooses a folder: the program folder when it can be
    /// written, else userDocuments/VZ3 (created when missing).
    QString defaultDataDir() const;
    /// Path of a file in the program folder itself.
    QString programFile(const QString& name) const;

private:
    QString m_programDir;
    QString m_userConfigHome;
    mutable QString m_cfgDir;
    QString m_userDocuments;
};
