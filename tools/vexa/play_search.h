// Type-ahead search over a collection: texts folded for matching (case and accents ignored),
// and the entries whose file name, title, composer or ripper hold every word of a query.
#pragma once
#include <string>
#include <vector>

// A UTF-8 text for matching: letters in lower case and without their accents ("Ä" and "ä"
// match "a", "ß" matches "ss", "Œ" "oe"); combining accents dropped; other characters kept.
std::string search_fold(const std::string &utf8);

// The words of a query, folded; empty for a query of spaces only.
std::vector<std::string> search_words(const std::string &query);

// Whether a folded key holds every word (anywhere, in any order).
bool search_match(const std::string &key, const std::vector<std::string> &words);

// An entry's key: its folded fields, one per line, so no word matches across two fields.
std::string search_key(const std::vector<std::string> &fields);
