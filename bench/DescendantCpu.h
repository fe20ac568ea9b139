#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

#include <unistd.h>

// CPU seconds (user and system) of the live processes descended from this one, such as the web
// engine's renderer, each by its process id: a benchmark's CPU column counts its own process
// alone. Read from /proc; empty where it cannot be read.
class DescendantCpu {
public:
    DescendantCpu() { add(QCoreApplication::applicationPid()); }

    // The seconds spent since `earlier` by the processes alive now: a process that started since
    // counts whole, one that ended since is not counted.
    double secondsSince(const DescendantCpu &earlier) const {
        double seconds = 0;
        for (auto it = m_seconds.cbegin(); it != m_seconds.cend(); ++it)
            seconds += it.value() - earlier.m_seconds.value(it.key(), 0);
        return seconds;
    }

private:
    void add(qint64 pid) {
        using namespace Qt::Literals::StringLiterals;
        const QDir tasks(u"/proc/%1/task"_s.arg(pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + u"/children"_s));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &child : children.readAll().split(' ')) {
                if (const qint64 childPid = child.trimmed().toLongLong(); childPid > 0) {
                    m_seconds.insert(childPid, ownSeconds(childPid));
                    add(childPid);
                }
            }
        }
    }

    static double ownSeconds(qint64 pid) {
        using namespace Qt::Literals::StringLiterals;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the name in parentheses, from the third (state): utime is the 14th.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
               double(sysconf(_SC_CLK_TCK));
    }

    QHash<qint64, double> m_seconds;
};
