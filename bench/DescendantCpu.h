#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

// CPU seconds (user and system) spent so far by the live processes descended from `pid`, such as
// the web engine's renderer: a benchmark's CPU column counts its own process alone. Read from
// /proc; 0 where it cannot be read.
inline double descendantCpuSeconds(qint64 pid = QCoreApplication::applicationPid()) {
    using namespace Qt::Literals::StringLiterals;
    const auto ownSeconds = [](qint64 process) {
        QFile stat(u"/proc/%1/stat"_s.arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        // The fields after the name in parentheses, from the third (state): utime is the 14th.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
               double(sysconf(_SC_CLK_TCK));
    };
    double seconds = 0;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + u"/children"_s));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (const qint64 childPid = child.trimmed().toLongLong(); childPid > 0)
                seconds += ownSeconds(childPid) + descendantCpuSeconds(childPid);
        }
    }
    return seconds;
}
