// SPDX-License-Identifier: GPL-3.0-or-later
// Running the test program again as a child process, alone or under strace
// with faults injected into its system calls. The faults are the kernel's
// own answers (an error code at the n-th call of a kind, a signal on
// entering a call), so the code under test meets them as it would on a
// full disk, a failing device or a machine that goes down. Needs strace.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace jourmois {

// The first argument that makes the test program a child: it then runs
// its child function on the arguments after it instead of the tests.
inline constexpr char childOption[] = "--child";

// Ends the child with `code`, without the exit handlers: LeakSanitizer's
// check, one of them in the sanitized build, cannot run under strace.
[[noreturn]] inline void endChild(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

// Runs `child` (int(const QStringList &)) when the program was started
// with childOption, and ends the program with its result.
template<typename Child>
void runIfChild(int argc, char *argv[], Child child)
{
    if (argc < 2 || std::strcmp(argv[1], childOption) != 0)
        return;
    QStringList arguments;
    for (int k = 2; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    endChild(child(arguments));
}

// QTEST_GUILESS_MAIN for a test program that is also its own child.
#define JOURMOIS_TEST_MAIN_WITH_CHILD(TestObject, childFunction)                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        jourmois::runIfChild(argc, argv, childFunction);                                                               \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

struct ChildRun
{
    bool exited = false; // ended by itself, not by a signal
    int code = -1;
};

// The command that runs this test program as a child with `arguments`;
// under strace with `straceOptions` when given (its report goes nowhere
// unless they say -o).
inline QStringList childCommand(const QStringList &arguments, const QStringList &straceOptions)
{
    QStringList command{QCoreApplication::applicationFilePath(), QString::fromLatin1(childOption)};
    command << arguments;
    if (straceOptions.isEmpty())
        return command;
    QStringList traced{QStringLiteral("strace"), QStringLiteral("-qq")};
    if (!straceOptions.contains(QStringLiteral("-o")))
        traced << QStringLiteral("-o") << QStringLiteral("/dev/null");
    return traced + straceOptions + command;
}

// Starts that command in `process`, left to the caller.
inline void startChild(QProcess &process, const QStringList &arguments, const QStringList &straceOptions = {})
{
    const QStringList command = childCommand(arguments, straceOptions);
    process.start(command.first(), command.mid(1));
}

// Runs the child to its end; a child still running after a minute is
// killed, and counts as not ended by itself.
inline ChildRun runChild(const QStringList &arguments, const QStringList &straceOptions = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startChild(process, arguments, straceOptions);
    if (!process.waitForFinished(60 * 1000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode()};
}

// The calls a strace report (-o) holds, one line each: name and arguments.
inline QStringList reportedCalls(const QString &report)
{
    QFile file(report);
    QStringList calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    static const QRegularExpression call(QStringLiteral("^\\w+\\("));
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine());
        if (call.match(line).hasMatch())
            calls << line;
    }
    return calls;
}

// How many calls of each kind the report holds.
inline QMap<QString, int> countCalls(const QString &report)
{
    QMap<QString, int> counts;
    for (const QString &line : reportedCalls(report))
        ++counts[line.left(line.indexOf(u'('))];
    return counts;
}

// Which call of its kind (1 for the first) is the first one of `kind` whose
// line holds `text`; 0 when none does. strace's when= takes this number.
inline int callNumber(const QString &report, const QString &kind, const QString &text)
{
    int number = 0;
    for (const QString &line : reportedCalls(report)) {
        if (!line.startsWith(kind + u'('))
            continue;
        ++number;
        if (line.contains(text))
            return number;
    }
    return 0;
}

} // namespace jourmois
