#ifndef QUORVANE_TREE_TEXT_H
#define QUORVANE_TREE_TEXT_H

#include <map>
#include <set>
#include <string>

#include "model/records.h"
#include "model/tree.h"

// Lookup tables between four-character bit strings and hexadecimal digits.
class set_str_conversion {
public:
  std::map<std::string, char> str_to_hex_lookup;
  std::map<char, std::string> hex_to_str_lookup;
  set_str_conversion();
  ~set_str_conversion();
  std::set<int> hex_to_set(int& K, std::string& hex_str);
};

std::string write_tree(tree& t, tree_prior_info& tpi, set_str_conversion& conv);
void read_tree(tree& t, std::string& text, set_str_conversion& conv);

#endif
