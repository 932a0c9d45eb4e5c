// Saves killed at random moments: a child process saves item files in a
// loop and reports each finished save through a pipe; the test kills it with
// SIGKILL and then checks that every file reads back whole and holds either
// the last finished save or the one that was under way.

#include "store_fixture.hpp"

#include <fmt/core.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::model::testing {
namespace {

constexpr std::size_t item_count = 4;
constexpr std::uint64_t versions_per_round = 1'000'000;

ItemId item_id(std::size_t index)
{
    return id_from(fmt::format("00000000-0000-4000-8000-{:012}", index + 1));
}

// The text of one version: its number, then a body whose length and letter
// both follow from the number, so a mix of two versions shows.
std::string version_text(std::uint64_t version)
{
    const std::size_t length = 50 + (version * 7919) % 20'000;
    return fmt::format("{}:{}", version, std::string(length, static_cast<char>('a' + version % 26)));
}

std::optional<std::uint64_t> version_of(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::uint64_t version = std::stoull(text.substr(0, colon));
    if (text != version_text(version))
        return std::nullopt;
    return version;
}

[[noreturn]] void save_forever(const Library& library, std::uint64_t first_version, int report)
{
    for (std::uint64_t index = 0;; ++index) {
        const Note note { current_schema, item_id(index % item_count), version_text(first_version + index) };
        if (!library.save_item(songs_folder, note))
            ::_exit(2);
        const char done = 1;
        if (::write(report, &done, 1) != 1)
            ::_exit(3);
    }
}

std::uint64_t finished_saves(int report)
{
    std::uint64_t count = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(report, buffer, sizeof buffer);
        if (got <= 0)
            return count;
        count += static_cast<std::uint64_t>(got);
    }
}

TEST_F(LibraryTest, SavesKilledAtRandomMomentsNeverLeaveATornFile)
{
    const Library library = open();
    std::mt19937 random(20240501);
    std::vector<std::optional<std::uint64_t>> last_saved(item_count);
    constexpr int rounds = 60;

    for (int round = 0; round < rounds; ++round) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const std::uint64_t first_version = static_cast<std::uint64_t>(round) * versions_per_round;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_forever(library, first_version, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);

        // Let a few saves finish, then kill after a random spin.
        const std::uint64_t wait_for = std::uniform_int_distribution<std::uint64_t>(0, 6)(random);
        char byte = 0;
        for (std::uint64_t seen = 0; seen < wait_for && ::read(pipe_ends[0], &byte, 1) == 1; ++seen) { }
        volatile std::uint64_t spin = std::uniform_int_distribution<std::uint64_t>(0, 2'000'000)(random);
        while (spin > 0)
            spin = spin - 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;
        const std::uint64_t finished = wait_for + finished_saves(pipe_ends[0]);
        ::close(pipe_ends[0]);

        std::vector<std::optional<std::uint64_t>> possible_in_flight(item_count);
        for (std::uint64_t index = 0; index < finished; ++index)
            last_saved[index % item_count] = first_version + index;
        possible_in_flight[finished % item_count] = first_version + finished;

        const auto listing = library.list_items<Note>(songs_folder);
        ASSERT_TRUE(listing);
        EXPECT_TRUE(listing->failed.empty()) << listing->failed.front().message;
        EXPECT_TRUE(listing->misnamed.empty());
        EXPECT_TRUE(listing->placeholders.empty());
        for (const Note& note : listing->items) {
            const auto version = version_of(note.text);
            ASSERT_TRUE(version) << "torn file in round " << round;
            const std::size_t index = static_cast<std::size_t>(note.id.bytes[15]) - 1;
            ASSERT_LT(index, item_count);
            EXPECT_TRUE(version == last_saved[index] || version == possible_in_flight[index])
                << "round " << round << ": item " << index << " holds version " << *version;
            last_saved[index] = version;
        }
        std::size_t items_saved = 0;
        for (const auto& version : last_saved)
            items_saved += version.has_value();
        EXPECT_EQ(listing->items.size(), items_saved);
    }
}

}
}
