// The version history "release.txt" from an update server, which anyone between may
// have changed: every line is read without failing, lines hold no line end, and a
// version line's date stays within the part of the line that is read.
#include "FuzzCheck.h"
#include "update/ReleaseHistory.h"
#include "update/ReleaseText.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const std::string& raw : ReleaseLines(body)) {
        Require(raw.find_first_of("\r\n") == std::string::npos, "a line holds no line end");
        const std::string line = ReplaceTabs(raw);
        Require(line.find('\t') == std::string::npos, "no tab is left");
        if (line.size() < MinHistoryLine) {
            continue;
        }
        if (IsVersionLine(line)) {
            if (const auto version = ParseVersionLine(line)) {
                Require(version->Date.size() <= VersionLineLength,
                        "the date comes from the part of the line that is read");
                Require(VersionMajor(version->Packed()) == version->Major &&
                            VersionMinor(version->Packed()) == version->Minor,
                        "a packed version unpacks to its numbers");
            }
        } else {
            const THistoryImage image = MarkerImage(line[0]);
            Require(image > hiVersion && image < HistoryImageCount, "a marker has an item picture");
            Require(ItemText(line).size() <= line.size(), "an item's text is part of its line");
        }
    }
    return 0;
}
