/*
 * Reads, writes and merges the shared library.json settings, keeping keys this code doesn't know.
 * `read` maps each known key to a field by its place in `known_keys` and keeps the rest in
 * `extra`. `write_settings` writes them back with extras last. `to_map` turns settings into the
 * exact JSON object a save writes. `merge3` combines a base, our version and the file's version
 * key by key. `save_merged` rereads the file and merges into it before an atomic write. `rebase`
 * replays local edits made since a save onto that save's result.
 */
#include "kelvra/appcore/settings/library_settings.hpp"

#include "saving/file_text.hpp"

#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_value.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/model/store_error.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <unordered_map>

namespace kelvra::appcore {

namespace {

// Order must match the PlanAi enum, since indexes are cast both ways.
constexpr std::array<std::string_view, 3> plan_ai_names = { "auto", "always", "never" };

// Each key's place is its case in `read_member`; adding a key means growing the array and adding a
// case.
constexpr std::array<std::string_view, 15> known_keys = {
    "schema",          "default_bible",   "church_name",      "ccli_licence",  "tech_contact_name",
    "tech_contact_phone", "default_theme", "logo_path",        "default_lines_per_slide", "saved_passages",
    "scripture_theme", "verse_numbers",   "plan_ai",          "plan_ai_disclosed", "youversion",
};

std::optional<std::size_t> known_key(std::string_view key)
{
    const auto found = std::ranges::find(known_keys, key);
    if (found == known_keys.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - known_keys.begin());
}

json::Status read_plan_ai(const json::Value& value, PlanAi& out)
{
    const std::expected<std::size_t, json::Error> index = json::read_name(value, plan_ai_names, "enum PlanAi");
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<PlanAi>(*index);
    return {};
}

json::Status read_member(std::size_t index, const json::Value& v, LibrarySettings& out)
{
    switch (index) {
    // Index 14, youversion, is the default case.
    case 0: return json::read(v, out.schema);
    case 1: return json::read(v, out.default_bible);
    case 2: return json::read(v, out.church_name);
    case 3: return json::read(v, out.ccli_licence);
    case 4: return json::read(v, out.tech_contact_name);
    case 5: return json::read(v, out.tech_contact_phone);
    case 6: return json::read(v, out.default_theme);
    case 7: return json::read(v, out.logo_path);
    case 8: return json::read(v, out.default_lines_per_slide);
    case 9: return json::read(v, out.saved_passages);
    case 10: return json::read(v, out.scripture_theme);
    case 11: return json::read(v, out.verse_numbers);
    case 12: return read_plan_ai(v, out.plan_ai);
    case 13: return json::read(v, out.plan_ai_disclosed);
    default: return json::read(v, out.youversion);
    }
}

// An unknown key is kept as the map a reader builds: a repeated key, at any
// depth, keeps its first place and its last value.
void write_settings(json::Writer& writer, const LibrarySettings& settings)
{
    writer.begin_object();
    writer.key("schema");
    json::write(writer, settings.schema);
    writer.key("default_bible");
    json::write(writer, settings.default_bible);
    writer.key("church_name");
    json::write(writer, settings.church_name);
    writer.key("ccli_licence");
    json::write(writer, settings.ccli_licence);
    // Optional fields are left out when unset rather than written as null.
    if (settings.tech_contact_name) {
        writer.key("tech_contact_name");
        json::write(writer, *settings.tech_contact_name);
    }
    if (settings.tech_contact_phone) {
        writer.key("tech_contact_phone");
        json::write(writer, *settings.tech_contact_phone);
    }
    writer.key("default_theme");
    if (settings.default_theme)
        model::write(writer, *settings.default_theme);
    else
        writer.null();
    writer.key("logo_path");
    json::write(writer, settings.logo_path);
    writer.key("default_lines_per_slide");
    json::write(writer, settings.default_lines_per_slide);
    writer.key("saved_passages");
    writer.begin_array();
    for (const SavedPassage& passage : settings.saved_passages)
        write(writer, passage);
    writer.end_array();
    if (settings.scripture_theme) {
        writer.key("scripture_theme");
        model::write(writer, *settings.scripture_theme);
    }
    writer.key("verse_numbers");
    json::write(writer, settings.verse_numbers);
    writer.key("plan_ai");
    // Indexes the names by the enum value, so it relies on the value being one of the three.
    writer.string(plan_ai_names[static_cast<std::size_t>(settings.plan_ai)]);
    if (settings.plan_ai_disclosed) {
        writer.key("plan_ai_disclosed");
        writer.boolean(true);
    }
    // An empty youversion list is left out, which is why `merge3` treats a missing list as empty.
    if (!settings.youversion.empty()) {
        writer.key("youversion");
        writer.begin_array();
        for (const kelvra::bible::Version& version : settings.youversion)
            kelvra::bible::write(writer, version);
        writer.end_array();
    }
    // Extras come after every known key, and `read` keeps none of them under a known name.
    for (const json::Member& member : settings.extra.members) {
        writer.key(member.key);
        json::write(writer, member.value);
    }
    writer.end_object();
}

// Each key's first value in an object, as json::find gives it.
std::unordered_map<std::string_view, const json::Value*> values_by_key(const json::Value& object)
{
    // The keys are views into `object`, so the map must not outlive it.
    std::unordered_map<std::string_view, const json::Value*> values;
    values.reserve(object.members.size());
    for (const json::Member& member : object.members)
        values.try_emplace(member.key, &member.value);
    return values;
}

const json::Value* value_of(const std::unordered_map<std::string_view, const json::Value*>& values,
                            std::string_view key)
{
    const auto found = values.find(key);
    return found == values.end() ? nullptr : found->second;
}

// An object whose keys are set and removed in constant time, each key once.
class KeyedObject {
public:
    explicit KeyedObject(json::Value object)
        : object_(std::move(object))
    {
        // try_emplace keeps the first place of a repeated key.
        for (std::size_t index = 0; index < object_.members.size(); ++index)
            places_.try_emplace(object_.members[index].key, index);
    }

    // Removes the key the way an insertion-ordered map removes by swapping:
    // the last key takes the removed key's place.
    void swap_remove(const std::string& key)
    {
        const auto found = places_.find(key);
        if (found == places_.end())
            return;
        // For example, removing "a" from [a, b, c] gives [c, b], with c's place updated.
        const std::size_t place = found->second;
        places_.erase(found);
        std::vector<json::Member>& members = object_.members;
        if (place != members.size() - 1) {
            members[place] = std::move(members.back());
            places_[members[place].key] = place;
        }
        members.pop_back();
    }

    // An existing key keeps its place and takes the new value; a new key is added at the end.
    void set(const std::string& key, json::Value value)
    {
        const auto found = places_.find(key);
        if (found != places_.end()) {
            object_.members[found->second].value = std::move(value);
            return;
        }
        places_.emplace(key, object_.members.size());
        object_.members.push_back({ key, {}, std::move(value) });
    }

    // Moves the object out, leaving this one empty, so it is called once at the end.
    json::Value take() { return std::move(object_); }

private:
    json::Value object_;
    std::unordered_map<std::string, std::size_t> places_;
};

bool contains(const std::vector<json::Value>& list, const json::Value& value)
{
    // Linear search with deep equality, so merging lists is quadratic in their length.
    return std::ranges::any_of(list, [&](const json::Value& element) { return json::equal(element, value); });
}

// Theirs in its order without what this computer removed, then what this
// computer added.
json::Value merged_list(const json::Value& base, const json::Value& ours, const json::Value& theirs)
{
    // For example, base [1,2], ours [2,3] and theirs [2,4,1] give [2,4,3]. 1 is dropped because we
    // removed it; 3 is added because we added it.
    json::Value list;
    list.kind = json::Kind::Array;
    for (const json::Value& element : theirs.items) {
        if (contains(base.items, element) && !contains(ours.items, element))
            continue;
        list.items.push_back(element);
    }
    for (const json::Value& element : ours.items) {
        if (!contains(base.items, element) && !contains(list.items, element))
            list.items.push_back(element);
    }
    return list;
}

std::string display(const std::filesystem::path& path)
{
    return model::display_path(path);
}

}

bool operator==(const ExtraKeys& a, const ExtraKeys& b)
{
    // Wraps both member lists as objects so `json::equal` compares them.
    json::Value left;
    left.kind = json::Kind::Object;
    left.members = a.members;
    json::Value right;
    right.kind = json::Kind::Object;
    right.members = b.members;
    return json::equal(left, right);
}

json::Status read(const json::Value& value, LibrarySettings& out)
{
    if (value.kind != json::Kind::Object)
        return std::unexpected(json::invalid_type(value, "struct LibrarySettings"));
    // Resetting first means keys absent from the input keep their default values.
    out = LibrarySettings {};
    // Unknown keys are kept as a map keeps them: a repeated one in its first
    // place with its last value.
    json::Value extra;
    extra.kind = json::Kind::Object;
    std::array<bool, known_keys.size()> seen {};
    for (const json::Member& member : value.members) {
        const std::optional<std::size_t> index = known_key(member.key);
        if (!index) {
            extra.members.push_back(member);
            continue;
        }
        // A repeated known key is an error, unlike repeated unknown keys.
        if (seen[*index])
            return std::unexpected(json::duplicate_field(member.key, member.key_end));
        seen[*index] = true;
        if (json::Status status = read_member(*index, member.value, out); !status)
            return status;
    }
    // Only schema is required; every other field may be missing.
    if (!seen[0])
        return std::unexpected(json::missing_field("schema", value.end));
    json::collapse_repeated_keys(extra);
    out.extra.members = std::move(extra.members);
    return {};
}

std::expected<LibrarySettings, json::Error> read_settings_value(const json::Value& value)
{
    LibrarySettings settings;
    if (json::Status status = read(value, settings); !status)
        return std::unexpected(json::Error { std::move(status.error().message), {} });
    return settings;
}

std::expected<LibrarySettings, json::Error> read_settings_text(std::string_view text)
{
    return json::read_text<LibrarySettings>(text);
}

std::expected<json::Value, CoreError> to_map(const LibrarySettings& settings)
{
    // Writing and parsing again yields the object exactly as a save would write it, with the same
    // omissions and order.
    json::Writer writer(json::Layout::Compact);
    write_settings(writer, settings);
    std::expected<std::string, json::Error> text = writer.finish();
    if (!text)
        return std::unexpected(CoreError::settings(text.error().text()));
    std::expected<json::Value, json::Error> object = json::parse(*text);
    if (!object)
        return std::unexpected(CoreError::settings(object.error().text()));
    return std::move(*object);
}

std::expected<std::string, CoreError> settings_text(const json::Value& object)
{
    if (object.kind != json::Kind::Object)
        return std::unexpected(CoreError::settings("library settings are not an object"));
    json::Writer writer(json::Layout::Pretty);
    json::write(writer, object);
    std::expected<std::string, json::Error> text = writer.finish();
    if (!text)
        return std::unexpected(CoreError::settings(text.error().text()));
    return std::move(*text);
}

json::Value merge3(const json::Value& base, const json::Value& ours, const json::Value& theirs)
{
    // The result starts as the file's version, so keys only the file has stay untouched.
    KeyedObject result(theirs);
    std::set<std::string> keys;
    for (const json::Member& member : base.members)
        keys.insert(member.key);
    for (const json::Member& member : ours.members)
        keys.insert(member.key);
    const auto base_values = values_by_key(base);
    const auto our_values = values_by_key(ours);
    const auto their_values = values_by_key(theirs);

    for (const std::string& key : keys) {
        const json::Value* b = value_of(base_values, key);
        const json::Value* o = value_of(our_values, key);
        // The key is in base but not ours, so this computer removed it; the file loses it too.
        if (o == nullptr) {
            result.swap_remove(key);
            continue;
        }
        // This computer didn't change the key, so the file's value stands.
        if (b != nullptr && json::equal(*b, *o))
            continue;
        const json::Value* t = value_of(their_values, key);
        const auto is_array = [](const json::Value* v) { return v != nullptr && v->kind == json::Kind::Array; };
        // A list left out while empty (the Bible-service versions) is missing
        // from the base when both sides added to it since; merging it as an
        // empty list keeps the other computer's additions.
        json::Value empty_list;
        empty_list.kind = json::Kind::Array;
        if (b == nullptr && is_array(o) && is_array(t))
            b = &empty_list;
        // Only lists changed on both sides are merged element-wise; otherwise our changed value
        // wins.
        if (is_array(b) && is_array(o) && is_array(t))
            result.set(key, merged_list(*b, *o, *t));
        else
            result.set(key, *o);
    }
    return result.take();
}

LibrarySettings rebase(const LibrarySettings& sent, const LibrarySettings& current, const LibrarySettings& merged)
{
    // With no edits since the save was sent, the saved result is taken as is.
    if (current == sent)
        return merged;
    const auto sent_map = to_map(sent);
    const auto current_map = to_map(current);
    const auto merged_map = to_map(merged);
    // If any conversion fails, local edits are kept over the saved result.
    if (!sent_map || !current_map || !merged_map)
        return current;
    // Treats the sent settings as base, current as ours and the saved result as theirs, so edits
    // made during the save survive.
    std::expected<LibrarySettings, json::Error> rebased
        = read_settings_value(merge3(*sent_map, *current_map, *merged_map));
    if (!rebased)
        return current;
    return std::move(*rebased);
}

LibrarySettings LibrarySettings::load(const std::filesystem::path& library)
{
    const std::filesystem::path path = library / "library.json";
    const std::expected<std::string, base::ReadError> text = read_whole_file(path);
    if (!text) {
        // A missing file is normal and silent; any other read error is logged. Both give default
        // settings.
        if (text.error().error_number != ENOENT)
            base::log("[library] ignoring {}: {}", display(path), base::to_string(text.error()));
        return {};
    }
    std::expected<LibrarySettings, json::Error> settings = read_settings_text(*text);
    if (!settings) {
        base::log("[library] ignoring {}: {}", display(path), settings.error().text());
        return {};
    }
    return std::move(*settings);
}

std::expected<void, CoreError> LibrarySettings::save(const std::filesystem::path& library) const
{
    const std::expected<json::Value, CoreError> object = to_map(*this);
    if (!object)
        return std::unexpected(object.error());
    const std::expected<std::string, CoreError> text = settings_text(*object);
    if (!text)
        return std::unexpected(text.error());
    // Overwrites without merging; `save_merged` is the path that keeps another computer's changes.
    return write_atomic(library / "library.json", *text);
}

std::expected<LibrarySettings, CoreError> LibrarySettings::save_merged(const std::filesystem::path& library,
                                                                       const LibrarySettings& base) const
{
    const std::filesystem::path path = library / "library.json";
    std::expected<json::Value, CoreError> merged = to_map(*this);
    if (!merged)
        return std::unexpected(merged.error());

    const LibraryFile file = LibraryFile::read(library);
    switch (file.state) {
    // A file that can't be seen is not overwritten, so its contents aren't lost.
    case LibraryFile::State::NotDownloaded:
        return std::unexpected(CoreError::settings(display(path) + " is not downloaded from iCloud yet; not saved"));
    case LibraryFile::State::Unreadable:
        return std::unexpected(CoreError::settings(display(path) + " cannot be read; not overwritten"));
    case LibraryFile::State::Missing:
        break;
    case LibraryFile::State::Present: {
        const std::expected<json::Value, CoreError> base_map = to_map(base);
        if (!base_map)
            return std::unexpected(base_map.error());
        // Base should be the settings as last loaded, so only this computer's changes are applied
        // over the file.
        merged = merge3(*base_map, *merged, file.object);
        break;
    }
    }

    // Reading the merge back before writing refuses to store a value this code can't read, such as
    // one from the file. The read result is also what's returned, so the caller matches the file.
    std::expected<LibrarySettings, json::Error> written = read_settings_value(*merged);
    if (!written) {
        return std::unexpected(CoreError::settings(display(path) + " has a value this version cannot read ("
                                                   + written.error().text() + "); not overwritten"));
    }
    const std::expected<std::string, CoreError> text = settings_text(*merged);
    if (!text)
        return std::unexpected(text.error());
    if (std::expected<void, CoreError> saved = write_atomic(path, *text); !saved)
        return std::unexpected(saved.error());
    return std::move(*written);
}

LibraryFile LibraryFile::read(const std::filesystem::path& library)
{
    const std::filesystem::path path = library / "library.json";
    const std::expected<std::string, base::ReadError> text = read_whole_file(path);
    if (!text) {
        // Any read error other than a missing file is Unreadable.
        if (text.error().error_number != ENOENT)
            return { State::Unreadable, {} };
        // A missing file that the system reports as evicted still exists in iCloud but isn't
        // downloaded yet.
        return { is_evicted(path) ? State::NotDownloaded : State::Missing, {} };
    }
    std::expected<json::Value, json::Error> value = json::parse(*text);
    if (!value || value->kind != json::Kind::Object)
        return { State::Unreadable, {} };
    // Collapsing repeated keys leaves one member per key for later lookups and merges.
    json::collapse_repeated_keys(*value);
    return { State::Present, std::move(*value) };
}

}
