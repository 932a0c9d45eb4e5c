#pragma once

// A small record of the tests' own in the shape every library item takes
// ("schema", "id", then its keys), and a fresh library folder per test.

#include "kelvra/model/store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

namespace kelvra::model::testing {

struct Note {
    std::uint32_t schema = current_schema;
    ItemId id;
    std::string text;

    friend bool operator==(const Note&, const Note&) = default;
};

// Which threads read notes, and a text that makes a read on a worker thread
// throw, so tests can see how a listing spreads and recovers its work.
struct ReadLog {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::thread::id calling_thread;
    std::atomic<int> throws_left { 0 };
};

inline ReadLog& read_log()
{
    static ReadLog log;
    return log;
}

inline constexpr std::string_view throw_on_worker = "throw on a worker";
// Makes a read on any thread run out of memory, while throws are left.
inline constexpr std::string_view throw_anywhere = "throw on any thread";

inline constexpr json::Field note_fields[] = { { "schema" }, { "id" }, { "text" } };
inline constexpr json::RecordShape note_shape { "struct Note", note_fields, 3 };

inline json::RecordShape shape_of(std::type_identity<Note>)
{
    return note_shape;
}

inline json::Status read(const json::Value& value, Note& out)
{
    json::Status status = json::read_record(value, note_shape, [&](std::size_t field, const json::Value& v) {
        switch (field) {
        case 0: return json::read(v, out.schema);
        case 1: return read(v, out.id);
        default: return json::read(v, out.text);
        }
    });
    ReadLog& log = read_log();
    {
        std::lock_guard lock(log.mutex);
        log.threads.insert(std::this_thread::get_id());
    }
    if (out.text == throw_on_worker && std::this_thread::get_id() != log.calling_thread && log.throws_left-- > 0)
        throw std::runtime_error("reading failed on a worker");
    if (out.text == throw_anywhere && log.throws_left-- > 0)
        throw std::bad_alloc();
    return status;
}

inline void write(json::Writer& writer, const Note& note)
{
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(note.schema);
    writer.key("id");
    write(writer, note.id);
    writer.key("text");
    writer.string(note.text);
    writer.end_object();
}

inline ItemId id_from(std::string_view text)
{
    return ItemId { *parse_uuid(text) };
}

inline std::string read_text_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

inline void write_text_file(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

inline std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool has_temporary_file(const std::filesystem::path& folder)
{
    for (const std::string& name : names_in(folder)) {
        if (name.starts_with(".tmp"))
            return true;
    }
    return false;
}

// A fresh, empty folder under the system's temporary folder, removed after
// the test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvra-store-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = base_ / "library";
        read_log().calling_thread = std::this_thread::get_id();
        read_log().threads.clear();
        read_log().throws_left = 0;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    Library open(unsigned processors = 1) const
    {
        Host host = system_host();
        host.processors_online = [processors] { return processors; };
        auto library = Library::open(root_, host);
        EXPECT_TRUE(library) << (library ? "" : to_string(library.error()));
        return std::move(library).value();
    }

    std::filesystem::path base_;
    std::filesystem::path root_;
};

}
