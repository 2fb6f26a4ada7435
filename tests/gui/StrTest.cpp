/*
 * Tests the translation layer. LoadLanguage reads a language file whose LNG section maps numeric
 * keys to UTF-8 texts, and Translate and TranslateQ return the text for a key or, when there is
 * none, convert the ANSI default. Further tests check that results are cut at 1023 characters and
 * that a failed load clears LanguageStrings and falls back to the defaults. They also cover how
 * ListLanguageFiles picks .lng files from a folder and how LanguageCaption turns a file name into
 * a caption. The rest check that the LanguageTexts key table and the files in the Lng folder under
 * ZELMO_PROGRAM_DIR agree, while cleanup unloads the language after each test.
 */
#include "app/Str.h"

#include "TestFolder.h"

#include <QStringDecoder>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>

// The language lookup, the loading of language files and the files shipped with the
// program.
class StrTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { UnloadLanguage(); }

    void translate_data();
    void translate();
    void translationIsBounded_data();
    void translationIsBounded();
    void missingLanguageFileFallsBackToEnglish();
    void listLanguageFiles();
    void listLanguageFilesOfMissingFolder();
    void languageCaption_data();
    void languageCaption();
    void keyTableCoversEveryKey();
    void shippedLanguagesTranslateEveryKey();
};

void StrTest::translate_data() {
    QTest::addColumn<QByteArray>("file"); // null: no language loaded
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<QString>("expected");

    // Defaults are ANSI (Windows-1252) text: 0xE9 is e acute, 0x80 the euro sign.
    QTest::newRow("no language: default from ANSI")
        << QByteArray() << 5 << QByteArray("Caf\xE9 \x80") << QStringLiteral(u"Café €");
    // Two UTF-8 bytes become one character in the result, so the file's text is read as UTF-8, not
    // ANSI.
    QTest::newRow("translation from UTF-8") << QByteArray("[LNG]\n5=Ger\xC3\xA4t\n") << 5
                                            << QByteArray("Device") << QStringLiteral(u"Gerät");
    // With CRLF line ends the value must come back without a trailing carriage return.
    QTest::newRow("Cyrillic translation")
        << QByteArray("[LNG]\r\n42=\xD0\x9E \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0"
                      "\xD0\xBC\xD0\xBC\xD0\xB5\r\n")
        << 42 << QByteArray("About") << QStringLiteral(u"О программе");
    // Equal to the default: taken as no translation, so the default's ANSI bytes are
    // converted as ANSI, not misread as UTF-8.
    QTest::newRow("value equal to default") << QByteArray("[LNG]\n5=Caf\xE9\n") << 5
                                            << QByteArray("Caf\xE9") << QStringLiteral(u"Café");
    // The value differs from the default only in case, and that is enough for it to count as a
    // translation.
    QTest::newRow("comparison is case-sensitive")
        << QByteArray("[LNG]\n44=ok\n") << 44 << QByteArray("OK") << QStringLiteral("ok");
    // Keys are matched as text, so 041 is not key 41.
    QTest::newRow("key with leading zero not found")
        << QByteArray("[LNG]\n041=Ende\n") << 41 << QByteArray("Exit") << QStringLiteral("Exit");
    QTest::newRow("missing key keeps default")
        << QByteArray("[LNG]\n40=Zu lang\n") << 41 << QByteArray("Exit") << QStringLiteral("Exit");
    // A key present with an empty value beats the default, unlike a missing key.
    QTest::newRow("present empty value gives empty text")
        << QByteArray("[LNG]\n41=\n") << 41 << QByteArray("Exit") << QString("");
    QTest::newRow("section name ignores case") << QByteArray("[lng]\n41=Beenden\n") << 41
                                               << QByteArray("Exit") << QStringLiteral("Beenden");
    // Only a section named LNG is searched; a section with any other name is ignored.
    QTest::newRow("other section only") << QByteArray("[Language]\n41=Beenden\n") << 41
                                        << QByteArray("Exit") << QStringLiteral("Exit");
    // The byte-order mark stays in front of the first line, so no LNG section is found and the
    // default wins.
    QTest::newRow("byte-order mark hides the section")
        << QByteArray("\xEF\xBB\xBF[LNG]\n41=Beenden\n") << 41 << QByteArray("Exit")
        << QStringLiteral("Exit");
}

void StrTest::translate() {
    QFETCH(QByteArray, file);
    QFETCH(int, key);
    QFETCH(QByteArray, defaultText);
    QFETCH(QString, expected);

    TTestFolder folder;
    QVERIFY(folder.IsValid());
    if (!file.isNull()) {
        QVERIFY(folder.Write(QStringLiteral("Test.lng"), file));
        QVERIFY(LoadLanguage(folder.FileStd(QStringLiteral("Test.lng"))));
    }
    // Both entry points must agree: Translate builds UTF-16 text from a std::string default,
    // TranslateQ a QString from a C string.
    const std::u16string text = Translate(key, defaultText.toStdString());
    QCOMPARE(QString::fromStdU16String(text), expected);
    QCOMPARE(TranslateQ(key, defaultText.constData()), expected);
}

void StrTest::translationIsBounded_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("ASCII") << QString(3000, QLatin1Char('a'));
    // Each character takes two UTF-8 bytes, yet the result is still cut at 1023 characters, so the
    // bound counts characters, not bytes.
    QTest::newRow("two-byte characters") << QString(2000, QChar(0x00E4));
    // 1023 characters is the longest value that comes back whole.
    QTest::newRow("just fits") << QString(1023, QLatin1Char('z'));
}

// Values longer than a file line can only come from memory; the bound must hold anyway.
void StrTest::translationIsBounded() {
    QFETCH(QString, value);
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    // Setting the global LanguageStrings directly makes the lookup use this in-memory table,
    // without LoadLanguage.
    LanguageStrings = std::make_unique<TFastIniFile>(folder.FileStd(QStringLiteral("Big.lng")));
    LanguageStrings->WriteString("LNG", "7", value.toUtf8().toStdString());

    const QString text = TranslateQ(7, "MAC");
    // For the ASCII row, 3000 characters go in and 1023 come out; for the last row all 1023 are
    // kept.
    QCOMPARE(text.size(), std::min<qsizetype>(value.size(), 1023));
    QCOMPARE(text, value.left(1023));
}

void StrTest::missingLanguageFileFallsBackToEnglish() {
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.Write(QStringLiteral("Old.lng"), "[LNG]\n41=Beenden\n"));
    QVERIFY(LoadLanguage(folder.FileStd(QStringLiteral("Old.lng"))));
    QCOMPARE(TranslateQ(41, "Exit"), QStringLiteral("Beenden"));

    const QString gone = folder.File(QStringLiteral("Gone.lng"));
    // A failed load drops the earlier language rather than keeping it.
    QVERIFY(!LoadLanguage(gone.toStdString()));
    QVERIFY(LanguageStrings == nullptr);
    QCOMPARE(TranslateQ(41, "Exit"), QStringLiteral("Exit"));
    // Looking for a language must never leave an empty file behind.
    QVERIFY(!QFile::exists(gone));

    // A folder path fails the same way a missing file does.
    QVERIFY(!LoadLanguage(folder.Path().toStdString()));
    QVERIFY(LanguageStrings == nullptr);
}

void StrTest::listLanguageFiles() {
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    // Only names ending in .lng, in any case, should be listed; readme.txt, the .bak file and the
    // file named lng must not be.
    for (const char* name :
         {"Deutsch.lng", "UPPER.LNG", "readme.txt", "Deutsch.lng.bak", "lng", "Mixed.Lng"}) {
        QVERIFY(folder.Write(QString::fromLatin1(name), "[LNG]\n"));
    }
    // A folder and a link to it also end in .lng but are not files, so both must be left out,
    // while the link to a file is kept.
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("Folder.lng")));
    QVERIFY(QFile::link(folder.File(QStringLiteral("Folder.lng")),
                        folder.File(QStringLiteral("LinkToFolder.lng"))));
    QVERIFY(QFile::link(folder.File(QStringLiteral("Deutsch.lng")),
                        folder.File(QStringLiteral("LinkToFile.lng"))));

    std::vector<std::string> names = ListLanguageFiles(folder.Path().toStdString());
    // The listing order is not fixed, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"Deutsch.lng", "LinkToFile.lng", "Mixed.Lng",
                                               "UPPER.LNG"};
    QCOMPARE(names, expected);
}

void StrTest::listLanguageFilesOfMissingFolder() {
    TTestFolder folder;
    QVERIFY(folder.IsValid());
    // A folder that does not exist gives an empty list rather than an error.
    QVERIFY(ListLanguageFiles(folder.FileStd(QStringLiteral("Lng"))).empty());
}

void StrTest::languageCaption_data() {
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << QByteArray("Deutsch.lng") << QStringLiteral("Deutsch");
    QTest::newRow("UTF-8 name") << QByteArray("\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8"
                                              "\xD0\xB9.lng")
                                << QStringLiteral(u"Русский");
    QTest::newRow("only the last extension goes")
        << QByteArray("Deutsch.alt.lng") << QStringLiteral("Deutsch.alt");
    QTest::newRow("upper-case extension") << QByteArray("Polski.LNG") << QStringLiteral("Polski");
}

void StrTest::languageCaption() {
    QFETCH(QByteArray, fileName);
    QFETCH(QString, caption);
    // The file name goes in as UTF-8 bytes and the caption comes back as a QString.
    QCOMPARE(LanguageCaption(fileName.toStdString()), caption);
}

void StrTest::keyTableCoversEveryKey() {
    std::map<int, int> rows;
    for (const LANGUAGE_TEXT& text : LanguageTexts()) {
        QVERIFY(text.Default != nullptr);
        // Every entry needs a non-empty default; on failure the key is printed.
        QVERIFY2(*text.Default != '\0', qPrintable(QString::number(text.Key)));
        // Counts the entries per key, so a key listed twice shows as 2.
        ++rows[text.Key];
    }
    // The designed keys: every one but 26, key 6 with its two defaults.
    for (int key = 0; key <= 75; ++key) {
        // Key 26 must be absent, key 6 present twice and every other key from 0 to 75 present
        // once.
        QCOMPARE(rows.count(key) ? rows[key] : 0, key == 26 ? 0 : key == 6 ? 2 : 1);
    }
    // The keys added since: one default each.
    for (const auto& [key, count] : rows) {
        // No key above 75 may repeat.
        QVERIFY2(key <= 75 || count == 1, qPrintable(QString::number(key)));
    }
    // The table stays in key order.
    const auto texts = LanguageTexts();
    // With a strict less-than, equal neighbours still count as sorted, so the two entries for key
    // 6 pass.
    QVERIFY(std::is_sorted(
        texts.begin(), texts.end(),
        [](const LANGUAGE_TEXT& a, const LANGUAGE_TEXT& b) { return a.Key < b.Key; }));
    // The field diagnostics' texts.
    for (int key = 140; key <= 160; ++key) {
        // Each key from 140 to 160 must appear exactly once, leaving no gap.
        QCOMPARE(rows.count(key) ? rows[key] : 0, 1);
    }
}

// Every language file beside the program gives a text for every key, and nothing else.
void StrTest::shippedLanguagesTranslateEveryKey() {
    // ZELMO_PROGRAM_DIR is joined to "/Lng" by string literal concatenation.
    const std::string folder = ZELMO_PROGRAM_DIR "/Lng";
    const std::vector<std::string> files = ListLanguageFiles(folder);
    // Both files must be among those found, so an empty or wrong folder cannot pass the loop
    // below.
    for (const char* wanted : {"Deutsch.lng", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8"
                                              "\xD0\xB9.lng"}) {
        QVERIFY2(std::find(files.begin(), files.end(), wanted) != files.end(), wanted);
    }

    std::set<std::string> knownKeys;
    for (const LANGUAGE_TEXT& text : LanguageTexts()) {
        // Keys are kept as decimal text to match the file's parameter names; the set holds the
        // repeated key 6 only once.
        knownKeys.insert(std::to_string(text.Key));
    }
    for (const std::string& name : files) {
        const std::string path = folder + "/" + name;
        QFile raw(QString::fromStdString(path));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The first five raw bytes must be exactly [LNG], so nothing such as a byte-order mark can
        // stand before it and hide the section.
        QVERIFY2(raw.read(5) == "[LNG]", name.c_str());

        TFastIniFile file(path);
        const TIniSection* section = file.FindSection("LNG");
        QVERIFY2(section != nullptr, name.c_str());
        // The file must hold exactly one section.
        QCOMPARE(file.SectionCount(), 1);
        for (const std::string& key : knownKeys) {
            const TIniParam* param = section->FindParam(key);
            QVERIFY2(param != nullptr, (name + ": key " + key).c_str());
            const QByteArray value = QByteArray::fromStdString(param->Value());
            QStringDecoder decoder(QStringDecoder::Utf8);
            // Each value must decode as UTF-8 without error and hold more than whitespace.
            const QString decoded = decoder(value);
            QVERIFY2(!decoder.hasError(), (name + ": key " + key).c_str());
            QVERIFY2(!decoded.trimmed().isEmpty(), (name + ": key " + key).c_str());
        }
        // The reverse check: no parameter name outside the key table.
        for (int i = 0; i < section->ParamsCount(); ++i) {
            const std::string& key = section->GetParam(i)->Name();
            QVERIFY2(knownKeys.count(key) == 1, (name + ": unknown key " + key).c_str());
        }
        // Equal counts, together with the two checks above, also rule out a key given twice in a
        // file.
        QCOMPARE(static_cast<std::size_t>(section->ParamsCount()), knownKeys.size());
    }
}

// The language tests need no GUI application object.
QTEST_GUILESS_MAIN(StrTest)
#include "StrTest.moc"
