/*
 * Reads documents out of an SQLite file and turns each one's JSON into a tree of plain values.
 * `readAll` runs one prepared query per collection name and parses each row. It hands the root to
 * `decodePairs`, which calls `decodeValue` for each entry; the two recurse into each other for
 * nested maps. Text is copied into the tree, so the result depends on neither the parser nor the
 * database once `readAll` returns.
 */
#include "FloorReader.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace Floor {

namespace {

using simdjson::dom::element;

void check(simdjson::error_code code)
{
    if (code != simdjson::SUCCESS)
        throw std::runtime_error(simdjson::error_message(code));
}

// Builds the number digit by digit after an optional minus sign: "-120" sets `negative`, goes
// through 1, 12 and 120, and returns -120. Empty text gives 0.
std::int64_t parseInteger(std::string_view text)
{
    std::int64_t value = 0;
    bool negative = false;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    for (; i < text.size(); ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// Declared ahead because `decodeValue` needs it for maps, while it calls `decodeValue` for each
// entry.
void decodePairs(element pairs, std::vector<Value> &out);

// One typed value: an object with one key naming its type.
Value decodeValue(element typed)
{
    Value value;
    for (auto [type, content] : typed.get_object()) {
        if (type == "string") {
            value.kind = Value::Kind::String;
            value.text = std::string_view(content.get_string());
        } else if (type == "integer") {
            value.kind = Value::Kind::Integer;
            value.integer = parseInteger(content.get_string());
        } else if (type == "double") {
            value.kind = Value::Kind::Double;
            // `strtod` needs a terminating zero, which a string view does not promise, hence the
            // temporary string.
            value.number = std::strtod(std::string(std::string_view(content.get_string())).c_str(), nullptr);
        } else if (type == "boolean") {
            value.kind = Value::Kind::Boolean;
            value.integer = bool(content.get_bool());
        } else if (type == "null") {
            value.kind = Value::Kind::Null;
        } else if (type == "array") {
            value.kind = Value::Kind::Array;
            simdjson::dom::array elements = content.get_array();
            value.items.reserve(elements.size());
            for (element item : elements)
                value.items.push_back(decodeValue(item));
        } else if (type == "map") {
            value.kind = Value::Kind::Map;
            decodePairs(content, value.items);
        } else {
            value.kind = Value::Kind::Other;
        }
    }
    return value;
}

// A field map: an array of [key, value] pairs.
void decodePairs(element pairs, std::vector<Value> &out)
{
    simdjson::dom::array entries = pairs.get_array();
    out.reserve(entries.size());
    for (element entry : entries) {
        simdjson::dom::array pair = entry.get_array();
        Value value = decodeValue(pair.at(1));
        value.text = std::string_view(pair.at(0).get_string());
        out.push_back(std::move(value));
    }
}

} // namespace

std::vector<Collection> readAll(const std::string &path)
{
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it is closed here;
        // closing null does nothing.
        sqlite3_close_v2(raw);
        throw std::runtime_error("cannot open " + path);
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close_v2);
    sqlite3_stmt *rawQuery = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT id, fields FROM documents WHERE collection = ?1 ORDER BY id", -1,
                           &rawQuery, nullptr)
        != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    }
    // Declared after `db`, so it is destroyed first and the statement is finalized before its
    // connection closes, also when an exception unwinds.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> query(rawQuery, sqlite3_finalize);

    // One parser serves all rows and reuses its buffers. Each parse invalidates the elements of
    // the one before, so a document must be fully decoded before the next row.
    simdjson::dom::parser parser;
    std::vector<Collection> collections;
    // This order is the order of the result. A name without rows still yields a collection, with
    // no documents.
    for (const char *name : {"resorts", "locations", "areas", "pois", "iconCategories"}) {
        Collection collection{name, {}};
        // The names are string literals that outlive the query, so SQLite need not copy them.
        sqlite3_bind_text(query.get(), 1, name, -1, SQLITE_STATIC);
        int code;
        while ((code = sqlite3_step(query.get())) == SQLITE_ROW) {
            Document document;
            document.id.assign(static_cast<const char *>(sqlite3_column_blob(query.get(), 0)),
                               std::size_t(sqlite3_column_bytes(query.get(), 0)));
            const auto *json = static_cast<const char *>(sqlite3_column_blob(query.get(), 1));
            const auto length = std::size_t(sqlite3_column_bytes(query.get(), 1));
            element root;
            check(parser.parse(json, length).get(root)); // copies into its padded buffer
            decodePairs(root, document.fields);
            collection.documents.push_back(std::move(document));
        }
        // The loop also ends on an error; only SQLITE_DONE means that all rows were read.
        if (code != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        // A statement must be reset before the next name can be bound to it.
        sqlite3_reset(query.get());
        collections.push_back(std::move(collection));
    }
    return collections;
}

std::size_t documentCount(const std::vector<Collection> &collections)
{
    std::size_t count = 0;
    for (const Collection &collection : collections)
        count += collection.documents.size();
    return count;
}

} // namespace Floor
