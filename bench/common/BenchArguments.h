#pragma once
// The command line of a benchmark program: "--name value" pairs, each with a default.
#include <QStringList>

class BenchArguments {
public:
    explicit BenchArguments(QStringList arguments)
        : m_arguments(std::move(arguments))
    {
    }
    /// The value after name, or fallback when name is not given or has no value.
    QString text(const char* name, const QString& fallback = {}) const
    {
        const qsizetype i = m_arguments.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < m_arguments.size() ? m_arguments[i + 1] : fallback;
    }
    int number(const char* name, int fallback) const
    {
        bool ok = false;
        const int value = text(name).toInt(&ok);
        return ok ? value : fallback;
    }

private:
    QStringList m_arguments;
};
