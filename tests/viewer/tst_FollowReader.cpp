// A file that VZ3 is still writing: each read takes only what was appended, and at every step the
// samples are those of a fresh parse of the file's complete lines.
#include "ParsedBytes.h"
#include "TestFiles.h"
#include "viewer/FollowReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray line(int second, double pv)
{
    return QByteArray("2024-05-01\t10:00:") + QByteArray::number(second).rightJustified(2, '0') + "\t25.0\t"
        + QByteArray::number(pv, 'f', 1) + "\t12.5\r\n";
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

/// The samples of the complete lines of bytes, as a load of them would give.
void compareWithParse(const SampleStore& got, const QByteArray& bytes)
{
    const auto expected = parse(bytes.left(bytes.lastIndexOf('\n') + 1));
    QCOMPARE(got.SampleCount(), expected->SampleCount());
    for (qsizetype i = 0; i < got.SampleCount(); ++i) {
        QCOMPARE(got.TimeText(i), expected->TimeText(i));
        QCOMPARE(got.SV()[i], expected->SV()[i]);
        QCOMPARE(got.PV()[i], expected->PV()[i]);
        QCOMPARE(got.MV()[i], expected->MV()[i]);
    }
    QCOMPARE(got.FirstTime(), expected->FirstTime());
    QCOMPARE(got.LastTime(), expected->LastTime());
    QCOMPARE(got.firstSeconds(), expected->firstSeconds());
    QCOMPARE(got.lastSeconds(), expected->lastSeconds());
}

void compareWithParse(const FollowReader& reader, const QByteArray& bytes)
{
    compareWithParse(*reader.store(), bytes);
}

using Change = FollowReader::Change;

} // namespace

class tst_FollowReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A writer appends whole lines, halves of lines, junk and a line too long to keep; each read
    // takes exactly the new bytes.
    void appendsAreReadAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("VZ3_01.DAT");
        QByteArray file = line(0, 20) + line(1, 21) + line(2, 22).left(15);
        writeFile(path, file);
        FollowReader reader(path);
        FollowReader::Result r = reader.read();
        QCOMPARE(r.change, Change::Reloaded);
        QCOMPARE(r.bytesRead, file.size());
        compareWithParse(reader, file);
        QCOMPARE(reader.store()->SampleCount(), 2);

        struct Step {
            QByteArray bytes;
            Change change;
            qsizetype samples;
        };
        const Step steps[] = {
            {{}, Change::None, 2},
            {line(2, 22).mid(15) + line(3, 23), Change::Appended, 4}, // the held half ends
            {line(4, 24).left(30), Change::None, 4},                  // only a start: waits
            {line(4, 24).mid(30, 5), Change::None, 4},
            {line(4, 24).mid(35), Change::Appended, 5},
            {"junk without fields\r\nyesterday\tnoon\t1\t2\t3\n", Change::Appended, 6}, // an irregular time
            {QByteArray(3000, 'x'), Change::None, 6},
            {QByteArray(3000, 'x') + "\t1\t2\t3\t4\n" + line(5, 25), Change::Appended, 7}, // too long: skipped
            {line(6, 26) + line(7, -1.5) + "\n\n", Change::Appended, 9},
        };
        for (const Step& step : steps) {
            append(path, step.bytes);
            file += step.bytes;
            r = reader.read();
            QCOMPARE(r.change, step.change);
            QCOMPARE(r.bytesRead, step.bytes.size());
            QCOMPARE(reader.offset(), file.size());
            QCOMPARE(reader.store()->SampleCount(), step.samples);
            compareWithParse(reader, file);
        }
    }

    // Stores that extend one another share their columns; an earlier store never changes, whether
    // the next one grows the shared columns, or a second one grows the same store again.
    void extendedStores()
    {
        const QByteArray start = line(0, 20) + "a\tb\t1\t2\t3\n";
        std::shared_ptr<const SampleStore> head = parse(start);
        QByteArray bytes = start;
        std::vector<std::pair<std::shared_ptr<const SampleStore>, QByteArray>> kept;
        for (int i = 1; i < 6000; ++i) {
            const QByteArray more = i % 1000 == 0 ? "x\ty\t1\t2\t3\n" : line(i % 60, i / 10.0);
            head = SampleStore::extended(head, *parse(more));
            bytes += more;
            if (i % 1500 == 0)
                kept.emplace_back(head, bytes);
        }
        compareWithParse(*head, bytes);
        const auto [middle, middleBytes] = kept[1];
        const std::shared_ptr<const SampleStore> branch = SampleStore::extended(middle, *parse(line(59, -7)));
        compareWithParse(*branch, middleBytes + line(59, -7));
        for (const auto& [store, b] : kept)
            compareWithParse(*store, b);
        compareWithParse(*head, bytes);
    }

    // A file cut shorter, replaced by another of the same name, or written anew in place is read
    // again from its start; a missing file keeps the samples until it is back.
    void changedFilesReload()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("VZ3_01.DAT");
        QByteArray file = line(0, 20) + line(1, 21) + line(2, 22);
        writeFile(path, file);
        FollowReader reader(path);
        QCOMPARE(reader.read().change, Change::Reloaded);

        file = line(10, 30); // truncated by the writer and begun again
        writeFile(path, file);
        FollowReader::Result r = reader.read();
        QCOMPARE(r.change, Change::Reloaded);
        QCOMPARE(r.bytesRead, file.size());
        compareWithParse(reader, file);

        // Rewritten in place, longer than before: the byte before the new ones is no longer the last read.
        file = "2024-05-02\t08:00:00\t1.0\t2.0\t3.0\n" + line(11, 31) + line(12, 32);
        writeFile(path, file);
        QCOMPARE(reader.read().change, Change::Reloaded);
        compareWithParse(reader, file);

        // Another file renamed over it, longer and with the same start.
        const QString other = dir.filePath("new.DAT");
        const QByteArray replaced = file + line(13, 33) + line(14, 34);
        writeFile(other, replaced);
        QVERIFY(QFile::remove(path));
        QCOMPARE(reader.read().change, Change::None);
        QCOMPARE(reader.store()->SampleCount(), 3);
        QVERIFY(QFile::rename(other, path));
        r = reader.read();
        QCOMPARE(r.change, Change::Reloaded);
        QCOMPARE(r.bytesRead, replaced.size());
        compareWithParse(reader, replaced);
        QCOMPARE(reader.store()->FilePath, QFileInfo(path).absoluteFilePath());
    }
};

QTEST_GUILESS_MAIN(tst_FollowReader)
#include "tst_FollowReader.moc"
