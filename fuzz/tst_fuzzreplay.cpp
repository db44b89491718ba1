// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every committed fuzz input through the fuzz entry, with the
// ordinary compiler, so a past finding stays fixed.
#include "fuzz/settingsinput.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace jourmois {

class TestFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(JOURMOIS_SETTINGS_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(corpus.path()));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestFuzzReplay::replay()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    fuzzSettingsInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestFuzzReplay)
#include "tst_fuzzreplay.moc"
