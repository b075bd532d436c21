// tests/resources/file_system_test.cpp — the home folders, path joining, folder creation, the
// file index (ranking, the name list, archive headers), game-name lookups and their suffix
// forms, writes by game name, and the start-up data check.
#include "resources/files.h"
#include "resources/stream.h"
#include "resources/writers.h"

#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The fixture works in the root, home and data folders from game_folders; home is the user home
// and data is the data folder, as the ranking tests below show.
class FileSystem : public game_folders {
  protected:
    // Because ASSERT_TRUE sits in a void helper, a failed write returns only from put; the calling
    // test keeps running.
    void put(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(write_whole_file(path, bytes)) << path;
    }
    // Both variables go before the reset, so the rebuilt folder list finds no user home and keeps
    // only the data folder.
    static void no_user_home() {
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        file_system_reset();
    }
    // all_file_names gives a null-terminated array of names; the copy stops at the first null.
    static std::vector<std::string> names() {
        std::vector<std::string> list;
        for (const char* const* name = all_file_names(); *name; ++name) list.push_back(*name);
        return list;
    }
};

// Returned by content for a failed open, so one string comparison can check either the bytes or
// the absence of the file.
const std::string not_opened = "(not opened)";

// Everything a reading open of name delivers.
std::string content(const std::string& name) {
    // Opening in "rb" is a reading open, so game names starting with @ may come from either
    // folder, an archive or an encoded form.
    stream* s = stream_open(name.c_str(), "rb");
    if (!s) return not_opened;
    std::string text;
    char buffer[256];
    while (int got = stream_read(s, buffer, sizeof buffer)) text.append(buffer, got);
    stream_close(s);
    return text;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so replacing "/" by "\\" in "a/b" gives "a\\b"
    // and never rescans what was inserted.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// --- Home folders -------------------------------------------------------------------------

// Texts may hold <root> (the test's folder), <broot> (the same with backslashes) and <exe>
// (the test executable's folder).
struct folders_case {
    const char* label;
    // Each of the three texts is null to unset the variable; expected lists the home folders in
    // the order home_folder returns them.
    const char* xdg; // null: unset
    const char* home;
    const char* qd_home;
    std::vector<std::string> expected;
};

// gtest prints a failing parameter through this, so reports show the label instead of the whole
// struct.
void PrintTo(const folders_case& c, std::ostream* out) {
    *out << c.label;
}

class HomeFolders : public FileSystem, public testing::WithParamInterface<folders_case> {
  protected:
    std::string expand(const std::string& text) {
        // /proc/self/exe links to the running test binary; its folder plus a trailing slash is the
        // form the folder list uses.
        std::string exe = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
        // <broot> is root with every slash turned into a backslash, for checking that backslashes
        // in a variable come back as slashes.
        std::string text_root = replace_all(text, "<broot>", replace_all(root, "/", "\\"));
        return replace_all(replace_all(text_root, "<root>", root), "<exe>", exe);
    }
    // A null value unsets the variable; otherwise the expanded text replaces any value the
    // environment already had.
    void set(const char* name, const char* value) {
        if (value)
            setenv(name, expand(value).c_str(), 1);
        else
            unsetenv(name);
    }
};

TEST_P(HomeFolders, FollowTheEnvironment) {
    const folders_case& c = GetParam();
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    set("QD_HOME", c.qd_home);
    // The reset is needed after the three variables change, so the folder list is derived again
    // from this case's environment.
    file_system_reset();
    std::vector<std::string> folders;
    for (int i = 0; i < home_folder_count(); ++i) folders.push_back(home_folder(i));
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(expand(e));
    EXPECT_EQ(folders, expected);
    // Indices below zero or at the count give null.
    EXPECT_EQ(home_folder(-1), nullptr);
    EXPECT_EQ(home_folder(home_folder_count()), nullptr);
    // A user home exists exactly when two folders are listed, the user home first and the data
    // folder second.
    EXPECT_EQ(user_home_present(), expected.size() == 2);
}

// The rows show that XDG_DATA_HOME counts only when set, non-empty and absolute, and then gets the
// game's subfolder; otherwise HOME/.local/share does. An empty or missing HOME leaves only the
// data folder. QD_HOME has backslashes and doubled separators reduced to single slashes with one
// trailing slash, and when it is unset or empty the executable's folder takes its place.
INSTANTIATE_TEST_SUITE_P(
    Environments, HomeFolders,
    testing::ValuesIn(std::vector<folders_case>{
        {"Xdg", "<root>/xdg", "<root>/home", "<root>/data", {"<root>/xdg/Tarvik/", "<root>/data/"}},
        {"XdgWithSlashes",
         "<root>//xdg//",
         "<root>/home",
         "<root>/data",
         {"<root>/xdg/Tarvik/", "<root>/data/"}},
        {"HomeWithoutXdg",
         nullptr,
         "<root>/home",
         "<root>/data",
         {"<root>/home/.local/share/Tarvik/", "<root>/data/"}},
        {"RelativeXdgIgnored",
         "xdg",
         "<root>/home",
         "<root>/data",
         {"<root>/home/.local/share/Tarvik/", "<root>/data/"}},
        {"EmptyXdgIgnored",
         "",
         "<root>/home",
         "<root>/data",
         {"<root>/home/.local/share/Tarvik/", "<root>/data/"}},
        {"NoUserHome", nullptr, nullptr, "<root>/data", {"<root>/data/"}},
        {"EmptyHome", nullptr, "", "<root>/data", {"<root>/data/"}},
        {"BackslashedDataFolder",
         "<root>/xdg",
         "<root>/home",
         "<broot>\\data\\\\",
         {"<root>/xdg/Tarvik/", "<root>/data/"}},
        {"ExecutableFolderWithoutQdHome",
         "<root>/xdg",
         "<root>/home",
         nullptr,
         {"<root>/xdg/Tarvik/", "<exe>"}},
        {"EmptyQdHomeIsUnset", "<root>/xdg", "<root>/home", "", {"<root>/xdg/Tarvik/", "<exe>"}},
    }),
    [](const testing::TestParamInfo<folders_case>& info) { return std::string(info.param.label); });

// --- Paths and folders --------------------------------------------------------------------

TEST(PathJoin, TurnsBackslashesIntoSlashesAndMergesRuns) {
    // Each join concatenates, turns backslashes into slashes and merges runs: "//x///" and
    // "//y//z" become "//x/////y//z" and then "/x/y/z".
    const struct {
        const char *a, *b, *joined;
    } cases[] = {
        {"a", "b", "ab"},
        {"a/", "/b", "a/b"},
        {"C:\\games\\", "\\tarvik", "C:/games/tarvik"},
        {"//x///", "//y//z", "/x/y/z"},
        {"", "", ""},
        {"", "/", "/"},
        {"dir\\/\\", "file", "dir/file"},
    };
    for (const auto& c : cases) EXPECT_EQ(path_join(c.a, c.b), c.joined) << c.a << " + " << c.b;
    // A null on either side gives the empty string.
    EXPECT_EQ(path_join(nullptr, "b"), "");
    EXPECT_EQ(path_join("a", nullptr), "");
}

TEST_F(FileSystem, MakeFoldersCreatesEveryParentButNotTheLastComponent) {
    // The last component is taken as a file name: "a//b///c" creates a and a/b but not c; with a
    // trailing slash, as in "d/e/", the last component is empty, so e is created.
    make_folders((root + "/a//b///c").c_str());
    EXPECT_TRUE(fs::is_directory(root + "/a/b"));
    EXPECT_FALSE(fs::exists(root + "/a/b/c"));
    make_folders((root + "/d/e/").c_str());
    EXPECT_TRUE(fs::is_directory(root + "/d/e"));
    // A path of 1024 characters or more is left alone.
    std::string long_path = root + "/long/" + std::string(1024, 'x');
    // Nothing is created at all, not even the short parent "long".
    make_folders(long_path.c_str());
    EXPECT_FALSE(fs::exists(root + "/long"));
}

// --- The index ----------------------------------------------------------------------------

TEST_F(FileSystem, LooseFilesOutrankArchivesAndTheUserHomeOutranksTheDataFolder) {
    // The @ prefix marks a game name. The expected order is user home, then data folder, then
    // archive members.
    put(home + "both.txt", "home");
    put(data + "both.txt", "data");
    put(data + "loose.txt", "data");
    // archive_encode builds an archive from name and content pairs; each member's content here
    // differs from every loose file's.
    put(data + "pack.saf",
        archive_encode(
            {{"both.txt", "member"}, {"loose.txt", "member"}, {"member.txt", "member"}}));
    EXPECT_EQ(content("@both.txt"), "home");
    EXPECT_EQ(content("@loose.txt"), "data");
    EXPECT_EQ(content("@member.txt"), "member");
    // Upper case misses every folder, so these come from the index walk, whose order is the
    // same: user home, data folder, archives.
    EXPECT_EQ(content("@BOTH.TXT"), "home");
    EXPECT_EQ(content("@LOOSE.TXT"), "data");
}

// x is in a.saf and b.saf and a sorts first; y comes from C.saf because 'C' (0x43) sorts before
// 'a' (0x61); z is only in b.saf; w is in d.saf in both folders, where the user home's copy wins.
TEST_F(FileSystem, TheArchiveWhoseNameSortsFirstWins) {
    // Archives rank by their own names (bytewise: "C" before "a"), not by their folder.
    put(home + "b.saf", archive_encode({{"x", "b"}, {"y", "b"}, {"z", "b"}}));
    put(data + "a.saf", archive_encode({{"x", "a"}, {"y", "a"}}));
    put(data + "C.saf", archive_encode({{"y", "C"}}));
    // The same archive name in both folders: the user home's copy comes first.
    put(home + "d.saf", archive_encode({{"w", "home"}}));
    put(data + "d.saf", archive_encode({{"w", "data"}}));
    EXPECT_EQ(content("@x"), "a");
    EXPECT_EQ(content("@y"), "C");
    EXPECT_EQ(content("@z"), "b");
    EXPECT_EQ(content("@w"), "home");
}

TEST_F(FileSystem, NameListIsSortedAndDistinct) {
    // The index then holds 8 entries: two in the user home, three in the data folder and three
    // archive members, but the list has 5 distinct names.
    put(home + "b.txt", "");
    put(home + "Z.txt", "");
    put(data + "b.txt", "");
    put(data + "sub/a.txt", "");
    put(data + "pack.saf", archive_encode({{"b.txt", ""}, {"c.txt", ""}, {"sub/a.txt", ""}}));
    // The sort is bytewise, so "Z.txt" comes before "b.txt", and each name appears once however
    // many sources hold it.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Z.txt", "b.txt", "c.txt", "pack.saf", "sub/a.txt"}));
    int count = 0;
    const file_entry* entries = file_index(&count);
    ASSERT_EQ(count, 8);
    // Lookup order: source, then name; archive members after every loose file.
    for (int i = 1; i < count; ++i) {
        const file_entry& a = entries[i - 1];
        const file_entry& b = entries[i];
        EXPECT_TRUE(a.source < b.source || (a.source == b.source && a.name < b.name))
            << a.name << " before " << b.name;
    }
    // Archive members carry a source one past the last folder index, 2 here, so they follow every
    // loose file.
    EXPECT_EQ(entries[count - 1].source, home_folder_count());
}

TEST_F(FileSystem, IndexLookupsIgnoreCaseButFolderLookupsDoNot) {
    put(data + "pack.saf", archive_encode({{"track/terrain.hf", "member"}}));
    // The member's stored name is lower case; only the index lookup ignores case.
    EXPECT_EQ(content("@Track/Terrain.HF"), "member");

    put(home + "Readme.txt", "home");
    put(data + "README.TXT", "data");
    // The index was built by the lookup above, before these two files existed, so a reset is
    // needed for it to list them.
    file_system_reset();
    // The folders are tried first, by exact name: the data folder's file matches.
    EXPECT_EQ(content("@README.TXT"), "data");
    // No folder has this spelling; the index walk finds the user home's file first.
    EXPECT_EQ(content("@readme.txt"), "home");
    // A plain path, without @, is an exact folder lookup, so this case-variant spelling finds
    // nothing.
    EXPECT_EQ(content(data + "readme.txt"), not_opened);
}

TEST_F(FileSystem, FilesAddedAfterTheIndexIsBuiltAreFoundOnlyByExactName) {
    put(data + "old.txt", "old");
    // The first names call builds the index, which holds only old.txt.
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
    put(data + "new.txt", "new");
    // The new file is still found by exact name in the data folder.
    EXPECT_EQ(content("@new.txt"), "new");
    // The case-insensitive index lookup does not see it, and neither does the name list, until a
    // reset.
    EXPECT_EQ(content("@NEW.TXT"), not_opened);
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

TEST_F(FileSystem, SymbolicLinkToAFolderAboveEndsTheScan) {
    // The ".." and "." links would lead back into folders already scanned; the name list shows
    // neither them nor anything reached through them.
    put(data + "maps/a.txt", "a");
    fs::create_directory_symlink("..", data + "maps/up");
    fs::create_directory_symlink(".", data + "maps/self");
    EXPECT_EQ(names(), std::vector<std::string>{"maps/a.txt"});
}

// --- Archive headers ----------------------------------------------------------------------

TEST_F(FileSystem, ArchiveHeaderLinesGiveNamesAndOffsets) {
    // Each header line holds a size, one separator byte and a name, and a "-" line ends the
    // header. The members' bytes follow in header order: 4 + 3 + 2 + 1 + 2 = 12 bytes,
    // "AAAACCCDDxEE", with the nameless entry taking the "x".
    put(data + "pack.saf", "4 a//b.txt\n"
                           "3\tc.txt\r\n" // any one separator byte; the CR stays
                           " +2 d.txt\n"  // white space and a sign before the size
                           "1 \n"         // no name: takes its bytes but is not listed
                           "2 e.txt\n"
                           "-\n"
                           "AAAACCCDDxEE");
    // The listed name has its doubled slash merged to "a/b.txt", while the CR after "c.txt" is
    // kept.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"a/b.txt", "c.txt\r", "d.txt", "e.txt", "pack.saf"}));
    EXPECT_EQ(content("@a/b.txt"), "AAAA");
    EXPECT_EQ(content("@a//b.txt"), not_opened); // requested names are compared as given
    EXPECT_EQ(content("@c.txt\r"), "CCC");
    EXPECT_EQ(content("@d.txt"), "DD");
    EXPECT_EQ(content("@e.txt"), "EE");
}

// accepted says whether the header is valid, so that first.txt gets listed.
struct header_case {
    const char* label;
    std::string bytes;
    bool accepted;
};

void PrintTo(const header_case& c, std::ostream* out) {
    *out << c.label;
}

class ArchiveHeader : public FileSystem, public testing::WithParamInterface<header_case> {};

// A broken header takes out only its own archive, also the members listed before the fault.
TEST_P(ArchiveHeader, BrokenHeaderRemovesOnlyThatArchive) {
    // Whether bad.saf's header is broken or not, bad.saf itself still appears in the list as a
    // file.
    put(data + "bad.saf", GetParam().bytes);
    put(data + "good.saf", archive_encode({{"good.txt", "good"}}));
    put(data + "loose.txt", "loose");
    std::vector<std::string> expected = {"bad.saf", "good.saf", "good.txt", "loose.txt"};
    // first.txt sorts between bad.saf and good.saf, so it goes in at position 1.
    if (GetParam().accepted) expected.insert(expected.begin() + 1, "first.txt");
    EXPECT_EQ(names(), expected);
    // A broken header also drops first.txt, which was listed before the fault.
    EXPECT_EQ(content("@first.txt"), GetParam().accepted ? "F" : not_opened);
    EXPECT_EQ(content("@good.txt"), "good");
}

// A valid header must end with a "-" line and a line feed, and its sizes must add up exactly to
// the bytes that follow: in SizePastTheEnd, 1 + 5 = 6 bytes are claimed but "Fabcd" holds 5. Sizes
// of 2^31 or more, negative sizes, a line without a number, "-" followed by CR and lines over 1023
// bytes are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Headers, ArchiveHeader,
    testing::ValuesIn(std::vector<header_case>{
        {"ExactlyToTheEnd", "1 first.txt\n-\nF", true},
        {"LastLineWithoutLineFeed", "1 first.txt\n-", false},
        {"EndsBeforeTheDash", "1 first.txt\n", false},
        {"Empty", "", false},
        {"LineWithoutNumber", "1 first.txt\nsecond.txt\n-\nFx", false},
        {"DashWithCarriageReturn", "1 first.txt\n-\r\nF", false},
        {"NegativeSize", "1 first.txt\n-1 second.txt\n-\nFx", false},
        {"SizePastTheEnd", "1 first.txt\n5 second.txt\n-\nFabcd", false},
        {"SizeOver31Bits", "1 first.txt\n2147483648 second.txt\n-\nFx", false},
        {"SizeOver32Bits", "1 first.txt\n4294967297 second.txt\n-\nFx", false},
        {"SizeOver64Bits", "1 first.txt\n99999999999999999999 second.txt\n-\nFx", false},
        {"LineOver1023Bytes", "1 first.txt\n1 " + std::string(1100, 'n') + "\n-\nFx", false},
    }),
    [](const testing::TestParamInfo<header_case>& info) { return std::string(info.param.label); });

// --- Suffix forms -------------------------------------------------------------------------

enum class place { user_home, data_folder, archive };

struct form_case {
    const char* label;
    // The suffix is appended to the game name, and encode produces the bytes stored under that
    // name.
    const char* suffix;
    std::string (*encode)(const std::string&);
};

void PrintTo(const form_case& c, std::ostream* out) {
    *out << c.label;
}

// Gzip is applied first and the scramble last, in the same order as the suffixes in ".gz.scram".
std::string scrambled_gzip(const std::string& data) {
    return scram_encode(gzip_encode(data));
}

const form_case forms[] = {
    {"Gzip", ".gz", gzip_encode},
    {"Scrambled", ".scram", scram_encode},
    {"ScrambledGzip", ".gz.scram", scrambled_gzip},
};

// Each of the three forms is run in each of the three places, nine cases in all.
class SuffixForm : public FileSystem,
                   public testing::WithParamInterface<std::tuple<form_case, place>> {};

TEST_P(SuffixForm, ReadingOpenFindsTheEncodedFile) {
    const auto& [form, where] = GetParam();
    // At about 3 KB, the payload spans many of the 256-byte reads that content makes.
    const std::string payload = "terrain 1.5 2.5\n" + std::string(3000, 'h') + "end\n";
    const std::string name = "tracks/hill/terrain.hf"s + form.suffix;
    const std::string bytes = form.encode(payload);
    switch (where) {
    case place::user_home: put(home + name, bytes); break;
    case place::data_folder: put(data + name, bytes); break;
    case place::archive:
        // The encoded member sits between two others, so its offset and size inside the archive
        // have to be right.
        put(data + "pack.saf", archive_encode({{"before", "xyz"}, {name, bytes}, {"after", "!"}}));
        break;
    }
    EXPECT_EQ(content("@tracks/hill/terrain.hf"), payload);
    if (where == place::data_folder) {
        // In the data folder, the plain path also reaches the encoded form through a reading open.
        EXPECT_EQ(content(data + "tracks/hill/terrain.hf"), payload);
    }
    // Only reading-only modes fall back to the encoded forms.
    EXPECT_EQ(stream_open("@tracks/hill/terrain.hf", "r+b"), nullptr);
}

// This gives names such as "GzipInArchive"; places must follow the enum's order, because the enum
// value indexes it.
std::string form_case_name(const testing::TestParamInfo<std::tuple<form_case, place>>& info) {
    const char* places[] = {"InUserHome", "InDataFolder", "InArchive"};
    return std::string(std::get<0>(info.param).label) + places[(int)std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, SuffixForm,
                         testing::Combine(testing::ValuesIn(forms),
                                          testing::Values(place::user_home, place::data_folder,
                                                          place::archive)),
                         form_case_name);

// Within one folder the plain name beats ".gz", and ".gz" beats ".scram". The user home's
// scrambled c.txt beats the data folder's plain c.txt, so the folder order ranks above the form.
TEST_F(FileSystem, EachFolderTriesThePlainNameBeforeItsEncodedForms) {
    put(data + "a.txt", "plain");
    put(data + "a.txt.gz", gzip_encode("gzip"));
    put(data + "b.txt.gz", gzip_encode("gzip"));
    put(data + "b.txt.scram", scram_encode("scrambled"));
    put(home + "c.txt.scram", scram_encode("home"));
    put(data + "c.txt", "data");
    EXPECT_EQ(content("@a.txt"), "plain");
    EXPECT_EQ(content("@b.txt"), "gzip");
    EXPECT_EQ(content("@c.txt"), "home");
}

TEST_F(FileSystem, AFolderNamedLikeAFileHidesNothing) {
    // These folders share names with a member, a loose file and a lookup; none of them may be
    // opened in place of a file.
    fs::create_directories(home + "member.txt");
    fs::create_directories(home + "loose.txt");
    fs::create_directories(home + "plain");
    put(data + "loose.txt", "data");
    put(data + "pack.saf", archive_encode({{"member.txt", "member"}}));
    EXPECT_EQ(content("@member.txt"), "member");
    EXPECT_EQ(content("@loose.txt"), "data");
    EXPECT_EQ(stream_open("@plain", "rb"), nullptr);
    EXPECT_EQ(stream_open((home + "plain").c_str(), "rb"), nullptr);
}

// --- Writing by game name -----------------------------------------------------------------

TEST_F(FileSystem, WritingByGameNameGoesToTheUserHomeOnly) {
    // The data folder's copy is there to show that a write by game name never touches it.
    put(data + "cfg.txt", "data");
    put(data + "only_data.txt", "data");
    // The user home does not exist yet, so the write below also has to create it.
    ASSERT_FALSE(fs::exists(home));

    stream* s = stream_open("@results.txt", "wb");
    ASSERT_NE(s, nullptr);
    stream_printf(s, "lap %d\n", 3);
    stream_close(s);
    EXPECT_EQ(read_file(home + "results.txt"), "lap 3\n");

    s = stream_open("@cfg.txt", "wb");
    ASSERT_NE(s, nullptr);
    stream_puts(s, "user");
    stream_close(s);
    EXPECT_EQ(read_file(home + "cfg.txt"), "user");
    EXPECT_EQ(read_file(data + "cfg.txt"), "data");
    // Reading back gives the new copy, because the user home outranks the data folder.
    EXPECT_EQ(content("@cfg.txt"), "user");

    // An update open is a writing open: the data folder's file is not a candidate.
    EXPECT_EQ(stream_open("@only_data.txt", "r+b"), nullptr);
    EXPECT_EQ(read_file(data + "only_data.txt"), "data");

    // Rename returns 1 on success, and both names resolve in the user home.
    EXPECT_EQ(stream_rename("@cfg.txt", "@renamed.txt"), 1);
    EXPECT_EQ(read_file(home + "renamed.txt"), "user");
    EXPECT_FALSE(fs::exists(home + "cfg.txt"));
}

TEST_F(FileSystem, WithoutAUserHomeGameNamesAreReadOnly) {
    put(data + "cfg.txt", "data");
    // After this only the data folder is left, and it can be read but not written by game name.
    no_user_home();
    ASSERT_EQ(home_folder_count(), 1);
    EXPECT_EQ(content("@cfg.txt"), "data");

    EXPECT_EQ(stream_open("@results.txt", "wb"), nullptr);
    EXPECT_EQ(stream_open("@cfg.txt", "wb"), nullptr);
    // Every writing form is refused: "wb", "~wb" and append.
    EXPECT_EQ(stream_open("@cfg.txt", "~wb"), nullptr);
    EXPECT_EQ(stream_open("@cfg.txt", "ab"), nullptr);
    EXPECT_EQ(stream_rename("@cfg.txt", "@moved.txt"), 0);
    // Renaming to a game name fails even when the source is a plain path.
    EXPECT_EQ(stream_rename((data + "cfg.txt").c_str(), "@moved.txt"), 0);

    // The walk shows that none of the refused calls created a file in the data folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        left.push_back(entry.path().lexically_relative(data).string());
    EXPECT_EQ(left, std::vector<std::string>{"cfg.txt"});
    EXPECT_EQ(read_file(data + "cfg.txt"), "data");
}

// --- The data check -----------------------------------------------------------------------

enum class archive_at { nowhere, data_folder, user_home, inside_archive };

struct check_case {
    const char* label;
    archive_at where;
    // size is the number of archive bytes, right_digest selects the real digest over a fixed
    // string, and found is the status the child is expected to return.
    size_t size;
    bool right_digest;
    bool user_home;
    int found;
};

void PrintTo(const check_case& c, std::ostream* out) {
    *out << c.label;
}

class GameDataCheck : public FileSystem, public testing::WithParamInterface<check_case> {};

// The check starts the process-wide log, so each case runs in a child of its own.
TEST_P(GameDataCheck, FindsTheBaseArchiveByItsDigest) {
    const check_case& c = GetParam();
    std::string archive;
    // The bytes depend only on the position, so each case builds the same content for a given
    // size.
    for (size_t i = 0; i < c.size; ++i) archive += (char)(i * 7 + i / 251);
    // The wrong case passes a fixed string instead of the digest computed from the content.
    std::string digest = c.right_digest ? game_data_digest(archive) : std::string(40, '0');
    switch (c.where) {
    case archive_at::nowhere: break;
    case archive_at::data_folder: put(data + "zzzz.saf", archive); break;
    case archive_at::user_home: put(home + "zzzz.saf", archive); break;
    case archive_at::inside_archive:
        put(data + "pack.saf", archive_encode({{"zzzz.saf", archive}}));
        break;
    }
    // The environment changes before the fork, so the child inherits the missing user home.
    if (!c.user_home) no_user_home();
    // run_in_child returns the lambda's result as the status. The reset runs inside the child, so
    // the child builds its own folder list and index.
    int status = run_in_child([&] {
        file_system_reset();
        return check_game_data(digest.c_str());
    });
    EXPECT_EQ(status, c.found);
    // With a user home, the check creates it and writes lastlog.txt there. Without one, neither
    // the log in the data folder nor the home folder may appear.
    if (c.user_home) {
        EXPECT_TRUE(fs::is_directory(home));
        EXPECT_TRUE(fs::exists(home + "lastlog.txt"));
    } else {
        EXPECT_FALSE(fs::exists(data + "lastlog.txt"));
        EXPECT_FALSE(fs::exists(root + "/home"));
    }
}

constexpr size_t mib = 1048576;

// Only a loose zzzz.saf in either folder is found; the same bytes inside another archive are not.
// Size 0 with the right digest is found, while Missing has no file at all. In
// OnlyTheFirstMebibyteCounts the archive is 300 bytes longer than one mebibyte and the digest from
// game_data_digest still matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameDataCheck,
    testing::ValuesIn(std::vector<check_case>{
        {"InDataFolder", archive_at::data_folder, 5000, true, true, 1},
        {"WrongDigest", archive_at::data_folder, 5000, false, true, 0},
        {"Missing", archive_at::nowhere, 0, true, true, 0},
        {"InUserHome", archive_at::user_home, 5000, true, true, 1},
        {"ArchiveMemberDoesNotCount", archive_at::inside_archive, 5000, true, true, 0},
        {"OnlyTheFirstMebibyteCounts", archive_at::data_folder, mib + 300, true, true, 1},
        {"EmptyArchive", archive_at::data_folder, 0, true, true, 1},
        {"NoUserHome", archive_at::data_folder, 5000, true, false, 1},
    }),
    [](const testing::TestParamInfo<check_case>& info) { return std::string(info.param.label); });

} // namespace
