#include "config/PageRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageRules, IpEditPassesDigitsDotAndBackspaceOnly) {
    struct Case {
        char16_t key;
        bool passes;
    };
    const Case cases[] = {
        {u'0', true},  {u'5', true},  {u'9', true},    {u'.', true},    {8, true},
        {u'/', false}, {u':', false}, {u',', false},   {u' ', false},   {u'a', false},
        {u'A', false}, {u'-', false}, {0, false},      {7, false},      {9, false},
        {13, false},   {127, false},  {0x0660, false}, {0xFF10, false}, {u'\u00B7', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(IpEditKeyPasses(c.key), c.passes);
    }
}

TEST(PageRules, PasswordUpdateNeedsEqualEditsUnlessShown) {
    struct Case {
        const char* name;
        bool show;
        std::u16string password;
        std::u16string retype;
        bool enabled;
    };
    const Case cases[] = {
        {"equal", false, u"secret", u"secret", true},
        {"both empty", false, u"", u"", true},
        {"retype differs", false, u"secret", u"secreT", false},
        {"case differs", false, u"Secret", u"secret", false},
        {"retype shorter", false, u"secret", u"secre", false},
        {"retype empty", false, u"secret", u"", false},
        {"trailing blank", false, u"secret", u"secret ", false},
        {"shown, retype differs", true, u"secret", u"other", true},
        {"shown, retype empty", true, u"secret", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordUpdateEnabled(c.show, c.password, c.retype), c.enabled);
    }
}

TEST(PageRules, DeviceNameIsCutTo18AnsiBytesAtTheFirstNul) {
    struct Case {
        const char* name;
        std::u16string edit;
        std::string expected;
    };
    const Case cases[] = {
        {"short", u"Hall 3", "Hall 3"},
        {"empty", u"", ""},
        {"exactly 18", u"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR"},
        {"19 cut", u"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQR"},
        {"long cut", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQR"},
        {"accented letters are one byte each", u"K\u00FChlraum \u00C9tage 2 Nord",
         "K\xFChlraum \xC9tage 2 N"},
        {"euro sign in 1252", u"\u20AC", "\x80"},
        {"not in 1252", u"\u4E2D", "?"},
        {"NUL ends the name", std::u16string(u"ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceNameFromEdit(c.edit), c.expected);
    }
}

} // namespace
