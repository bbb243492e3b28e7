#ifndef QUORVANE_TREE_TEXT_H
#define QUORVANE_TREE_TEXT_H

#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/flat_tree.h"
#include "model/records.h"
#include "model/tree.h"

// Lookup tables between four-character bit strings and hexadecimal digits.
class set_str_conversion {
public:
  std::map<std::string, char> str_to_hex_lookup;
  std::map<char, std::string> hex_to_str_lookup;
  set_str_conversion();
  ~set_str_conversion();
  // Prediction decodes level strings in tree_text_reader; this stays as the
  // interface's decoder of one string.
  std::set<int> hex_to_set(int& K, std::string& hex_str);
};

std::string write_tree(tree& t, tree_prior_info& tpi, set_str_conversion& conv);
// Prediction reads texts with tree_text_reader; read_tree stays as the
// interface's reader of one text into a tree.
void read_tree(tree& t, std::string& text, set_str_conversion& conv);

// Raised by the readers for a leaf value that is not a finite number ("nan",
// "inf", or one beyond the range of double such as "1e400"): `line` counts the
// lines of the text from 1, `word` is the value as written.
class leaf_value_error : public std::runtime_error {
public:
  leaf_value_error(int line, const std::string& word);
  int line;
  std::string word;
};

// Raised by the readers for a continuous rule whose cutpoint is not a number
// (NaN compares false with everything, so no observation can be placed
// against it): `nid` is the rule's node, `word` the cutpoint as written. An
// infinite cutpoint, which a fit given infinite cutpoints writes, sends every
// finite value one way and is read as it stands.
class cutpoint_error : public std::runtime_error {
public:
  cutpoint_error(int nid, const std::string& word);
  int nid;
  std::string word;
};

// Reads tree texts into a flat forest in one pass over each text (plus a sort
// of its node ids), with read_tree's results, console lines and errors. A
// categorical rule's level strings are checked against its level count before
// any room is made for its levels. A leaf value that is not a finite number
// (nan, inf, or beyond the range of double) or a cutpoint that is not a
// number is refused (leaf_value_error, cutpoint_error), the first in
// pre-order.
// Its buffers are reused from text to text. When `hook` is given it is called
// after every `hook_lines` lines read, across texts (an interrupt check
// during long reads). After an error the forest holds a partial tree.
class tree_text_reader {
public:
  explicit tree_text_reader(set_str_conversion& conv, void (*hook)() = 0, long hook_lines = 4096);
  // Appends the tree of text[0, len) to the forest.
  void read(const char* text, std::size_t len, flat_forest& forest);

private:
  struct rule_line {
    int nid;
    int order;
    int kind;
    int var;
    double c;
    std::size_t lev;
    unsigned nlev;
    int K;
    int line;  // counted from 1 within the text
  };
  struct value_line {
    int nid;
    int order;
    double mu;
    int line;  // counted from 1 within the text
  };
  void parse_line(const char* begin, const char* end, int order, int line);
  void emit(int nid, flat_forest& forest);

  signed char digit_bits_[256];  // a hexadecimal digit's value, -1 for other characters
  void (*hook_)();
  long hook_lines_;
  long lines_;
  std::vector<rule_line> rules_;
  std::vector<value_line> values_;
  // the word as written on `line`, a number that is not finite
  std::string odd_word(int line) const;
  std::vector<std::pair<int, std::string> > odd_words_;  // (line, word) of leaf values and cutpoints that are not finite
  std::vector<unsigned char> rule_levels_;
  std::string word_;
};

#endif
