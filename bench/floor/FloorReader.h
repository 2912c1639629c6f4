#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The least work a load of the embedded database can be: every row of every
// collection read with sqlite3, and each document's typed JSON decoded with simdjson
// into plain values in memory (UTF-8 strings, 64-bit integers, doubles, nested lists).
// The store benchmarks report their times as multiples of this.
namespace Floor {

struct Value
{
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Double, String, Array, Map, Other };
    Kind kind = Kind::Null;
    std::int64_t integer = 0; // also the Boolean
    double number = 0;
    std::string text;          // a string's text, or a map entry's key in `items`
    std::vector<Value> items;  // an array's elements, or a map's entries (key in `text`)
};

struct Document
{
    std::string id;
    std::vector<Value> fields; // each with its key in `text`
};

struct Collection
{
    std::string name;
    std::vector<Document> documents;
};

// Reads and decodes the five collections of the file at `path`. Throws
// std::runtime_error when the file cannot be read or a document is not valid.
std::vector<Collection> readAll(const std::string &path);

// The number of documents in `collections`.
std::size_t documentCount(const std::vector<Collection> &collections);

} // namespace Floor
