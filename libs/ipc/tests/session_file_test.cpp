/*
 * Checks the renderer session file: the exact text written for a session, which texts parse into a
 * usable session and which are refused, and saving, loading and removing the file on disk. Parsing
 * accepts looser forms than the writer produces, but rejects a wrong socket-name prefix, path-like
 * names, malformed tokens, duplicate keys and trailing text.
 */
#include "kelvra/ipc/session_file.hpp"
#include "kelvra/ipc/transport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace kelvra::ipc {
namespace {

// The name is the kelvra- prefix followed by 32 hex digits, and the token is 32 hex digits. The
// parse cases below alter one of them at a time.
const std::string name = "kelvra-0123456789abcdef0123456789abcdef";
const std::string token = "00112233445566778899aabbccddeeff";

// Wraps member lines in an object after schema 3, in the same layout the writer produces.
std::string file_with(const std::string& members)
{
    return "{\n  \"schema\": 3,\n" + members + "\n}";
}

TEST(SessionFile, IsWrittenInItsLayout)
{
    // The writer's layout is fixed to the character, with two-space indentation and keys in this
    // order.
    RendererSession session { name, *session_from_hex(token), 4242 };
    EXPECT_EQ(session_file_text(session),
        "{\n  \"schema\": 3,\n  \"session\": \"" + token + "\",\n  \"socket_name\": \"" + name
            + "\",\n  \"renderer_pid\": 4242\n}");
    session.renderer_pid.reset();
    // A session with no pid still writes the key, with null as its value, rather than leaving it
    // out.
    EXPECT_NE(session_file_text(session).find("\"renderer_pid\": null"), std::string::npos);
}

TEST(SessionFile, ReadsWhatItCanUseAndNothingElse)
{
    const std::string session = "  \"session\": \"" + token + "\",\n";
    const std::string socket = "  \"socket_name\": \"" + name + "\"";
    // Usable: any schema number, extra keys, the array form, trailing white space, upper-case hex,
    // and a missing or null pid. Refused: a repeated key, trailing text, a name without the prefix
    // or with path characters, a token of 31 digits or with a non-hex digit, no schema, a negative
    // pid and non-JSON text.
    const struct {
        const char* what;
        std::string text;
        bool usable;
    } cases[] = {
        { "complete", file_with(session + socket + ",\n  \"renderer_pid\": 7"), true },
        { "without pid", file_with(session + socket), true },
        { "null pid", file_with(session + socket + ",\n  \"renderer_pid\": null"), true },
        { "schema 7", "{\"schema\": 7, \"session\": \"" + token + "\", \"socket_name\": \"" + name + "\"}", true },
        { "extra key", file_with(session + socket + ",\n  \"colour\": \"blue\""), true },
        { "array form", "[3, \"" + token + "\", \"" + name + "\", 9]", true },
        { "trailing white space", file_with(session + socket) + " \n\n", true },
        { "upper-case token", file_with("  \"session\": \"00112233445566778899AABBCCDDEEFF\",\n" + socket), true },
        { "session twice", file_with(session + session + socket), false },
        { "trailing text", file_with(session + socket) + "x", false },
        { "no prefix", file_with(session + "  \"socket_name\": \"other-0123456789abcdef0123456789abcdef\""), false },
        { "a path as name", file_with(session + "  \"socket_name\": \"kelvra-../../../home/user/.bashrc\""), false },
        { "31 digits", file_with("  \"session\": \"" + token.substr(1) + "\",\n" + socket), false },
        { "not hex", file_with("  \"session\": \"" + token.substr(1) + "g\",\n" + socket), false },
        { "no schema", "{\"session\": \"" + token + "\", \"socket_name\": \"" + name + "\"}", false },
        { "negative pid", file_with(session + socket + ",\n  \"renderer_pid\": -1"), false },
        { "not JSON", "renderer", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_session_file(c.text).has_value(), c.usable) << c.what << "\n" << c.text;
    // Beyond being usable, a complete file must yield exactly these three fields.
    const auto read = parse_session_file(file_with(session + socket + ",\n  \"renderer_pid\": 7"));
    EXPECT_EQ(*read, (RendererSession { name, *session_from_hex(token), 7 }));
}

TEST(SessionFile, SavesPrivatelyIntoANewFolderAndRemovesQuietly)
{
    // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder.
    char pattern[] = "/tmp/kelvra-session-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // Neither "new" nor "profile" exists yet, so save has to create both folders.
    const auto profile = folder / "new" / "profile";
    const RendererSession session { name, *session_from_hex(token), 99 };
    ASSERT_TRUE(session.save(profile).has_value());
    struct stat info {};
    ASSERT_EQ(::stat((profile / "renderer.json").c_str(), &info), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(RendererSession::load(profile), session);

    // The second remove finds no file and must still print nothing to stderr; afterwards load
    // finds nothing.
    testing::internal::CaptureStderr();
    RendererSession::remove(profile);
    RendererSession::remove(profile);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(RendererSession::load(profile).has_value());
    // Removes the whole temporary tree, including the created profile folders.
    std::filesystem::remove_all(folder);
}

}
}
