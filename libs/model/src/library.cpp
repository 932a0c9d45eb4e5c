/*
 * Opens a library folder and holds helpers for its item files and media paths. open returns a
 * Library only after creating every kind folder and running recover_deck_media. open_item parses
 * an item file, refuses anything that is not an object, and refuses schemas newer than
 * current_schema; probe_id reads just the id of a parsed file. lies_inside and inside_library keep
 * media paths within the root.
 */
#include "kelvra/model/store.hpp"
#include "store_internal.hpp"

#include <fmt/core.h>

namespace kelvra::model {

namespace {

// The kind folders, made in this order when a library is opened.
constexpr std::string_view kind_folders[] = { "songs", "services", "media", "themes", "decks", "presentations", "clips" };

// Each probe names a single key, so read_record looks for that key alone and the callbacks below
// ignore the index.
constexpr json::Field schema_fields[] = { { "schema" } };
constexpr json::RecordShape schema_probe { "struct SchemaProbe", schema_fields, 1 };

constexpr json::Field id_fields[] = { { "id" } };
constexpr json::RecordShape id_probe { "struct IdProbe", id_fields, 1 };

// Item files are objects; the probes refuse anything else before looking for
// their key.
json::Status expect_object(const json::Value& document, const json::RecordShape& shape)
{
    if (document.kind != json::Kind::Object)
        return std::unexpected(json::invalid_type(document, shape.name));
    return {};
}

}

namespace detail {

StoreError parse_error(const std::filesystem::path& path, const json::Error& error)
{
    return StoreError::parse(path, error.text());
}

std::expected<json::Value, StoreError> open_item(const std::filesystem::path& path, std::string_view bytes,
                                                const json::RecordShape& shape)
{
    std::expected<json::Value, json::Error> document = json::parse_for(bytes, shape);
    if (!document)
        return std::unexpected(parse_error(path, document.error()));
    std::uint32_t schema = 0;
    json::Status status = expect_object(*document, schema_probe);
    if (status)
        status = json::read_record(*document, schema_probe,
                                   [&](std::size_t, const json::Value& value) { return json::read(value, schema); });
    if (!status)
        return std::unexpected(parse_error(path, status.error()));
    // Files with a newer schema are refused as too_new rather than read with fields this build
    // does not know. Older and equal schemas pass.
    if (schema > current_schema)
        return std::unexpected(StoreError::too_new(path, schema));
    // The parsed document is moved out so the caller can read the full record from it.
    return std::move(*document);
}

std::expected<ItemId, StoreError> probe_id(const std::filesystem::path& path, const json::Value& document)
{
    ItemId id;
    json::Status status = expect_object(document, id_probe);
    if (status)
        status = json::read_record(document, id_probe,
                                   [&](std::size_t, const json::Value& value) { return read(value, id); });
    if (!status)
        return std::unexpected(parse_error(path, status.error()));
    return id;
}

}

Library::Library(std::filesystem::path root, Host host) : root_(std::move(root)), host_(std::move(host)) { }

std::expected<Library, StoreError> Library::open(std::filesystem::path root)
{
    return open(std::move(root), system_host());
}

std::expected<Library, StoreError> Library::open(std::filesystem::path root, Host host)
{
    Library library(std::move(root), std::move(host));
    for (const std::string_view folder : kind_folders) {
        if (auto created = detail::create_folder(library.root_ / folder); !created)
            return std::unexpected(created.error());
    }
    library.recover_deck_media();
    return library;
}

std::filesystem::path Library::item_path(std::string_view folder, const ItemId& id) const
{
    return root_ / folder / (to_string(id) + ".json");
}

unsigned Library::processors_online() const
{
    // 0 means the host gives no count.
    return host_.processors_online ? host_.processors_online() : 0;
}

bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    // Compares the paths component by component: inner lies inside outer when outer's components
    // are a prefix of inner's, which includes equal paths. Empty components left by trailing
    // separators are skipped, so "/lib/" matches "/lib", while "/library" is not inside "/lib".
    // The comparison is textual and does not resolve "..".
    auto inner_part = inner.begin();
    for (const std::filesystem::path& outer_part : outer) {
        if (outer_part.empty())
            continue; // a trailing separator
        while (inner_part != inner.end() && inner_part->empty())
            ++inner_part;
        if (inner_part == inner.end() || *inner_part != outer_part)
            return false;
        ++inner_part;
    }
    return true;
}

bool Library::inside_library(const std::filesystem::path& path) const
{
    std::error_code error;
    // weakly_canonical resolves links and dot components in the part that exists, so a link or
    // ".." that leads out of the root is caught. Any error counts as outside.
    const std::filesystem::path real_root = std::filesystem::weakly_canonical(root_, error);
    if (error)
        return false;
    const std::filesystem::path real_path = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    return lies_inside(real_path, real_root);
}

std::expected<std::filesystem::path, StoreError> Library::resolve_media_path(std::string_view stored) const
{
    const std::filesystem::path path = stored;
    // Absolute stored paths are returned unchanged, without the inside check.
    if (path.is_absolute())
        return path;
    // A relative path is joined under media and refused if it ends up outside the library root,
    // not merely outside media: "../../x" is refused, while "../themes/a.png" is allowed.
    std::filesystem::path joined = root_ / "media" / path;
    if (!inside_library(joined))
        return std::unexpected(StoreError::io(std::make_error_code(std::errc::permission_denied),
                                              fmt::format("\"{}\" leads outside the library folder", stored)));
    return joined;
}

}
