/*
 * Converts between a tree and a text of one line per node. write_tree writes "nid m mu" for a
 * leaf, "nid r 0 c v" for a continuous rule and "nid r 1 v K left right" for a categorical one,
 * with each level set packed four levels to a hexadecimal digit. tree_text_reader reads such
 * texts. parse_line gathers rule lines and value lines, read keeps the first line of each node id
 * and checks that every rule has a parent rule, and emit lays the nodes out in pre-order in a
 * flat_forest. read_tree does all of this for one text and turns the result into a tree with
 * flat_to_tree.
 */
#include "model/tree_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/console.h"

// Each value 0..15 is paired with its bits, most significant first, so v = 10 gives "1010" <->
// 'a'. Bit k of digit i stands for level 4i + k.
set_str_conversion::set_str_conversion() {
  const char digits[] = "0123456789abcdef";
  for (int v = 0; v < 16; ++v) {
    std::string bits(4, '0');
    for (int k = 0; k < 4; ++k)
      if (v & (8 >> k)) bits[k] = '1';
    str_to_hex_lookup[bits] = digits[v];
    hex_to_str_lookup[digits[v]] = bits;
  }
}

set_str_conversion::~set_str_conversion() {
  str_to_hex_lookup.clear();
  hex_to_str_lookup.clear();
}

namespace {

// A digit -> value table built from the lookup table of hexadecimal digits.
void digit_table(const std::map<char, std::string>& hex_to_str_lookup, signed char* bits) {
  // Only the lowercase digits stored in the map get a value, so an uppercase 'A' stays -1 and is
  // refused.
  for (int ch = 0; ch < 256; ++ch) bits[ch] = -1;
  for (const auto& kv : hex_to_str_lookup) {
    int v = 0;
    // Reads the bit string back most significant first, so "0110" gives 6, which is the digit's
    // own value.
    for (int k = 0; k < 4; ++k) v = 2 * v + (kv.second[k] == '1' ? 1 : 0);
    bits[static_cast<unsigned char>(kv.first)] = static_cast<signed char>(v);
  }
}

// The level string of a predictor with K levels has K/4 + 1 characters;
// checked before anything is sized by K, which a text may state as anything.
void check_level_string(int K, const char* hex, std::size_t n) {
  // K = 3 gives 1 character, K = 4 gives 2 and K = 0 gives 1. Checking against the actual string
  // length bounds K before any buffer is sized by it.
  std::size_t len = static_cast<std::size_t>(K / 4 + 1);
  if (n != len) {
    console_line() << "[hex_to_set]: hex_str = " << std::string(hex, n) << " is wrong size";
    console_line() << "[hex_to_set]: for K = " << K << " values, hex_str must be of length " << (K / 4 + 1);
    throw std::runtime_error("hex_str is of wrong size!");
  }
}

// Decodes the level string of a predictor with K levels (its length checked
// by check_level_string): or-s `side` into table[4i + k] for every level that
// the string marks. table holds 4 * (K/4 + 1) entries.
void decode_levels(const signed char* bits, int K, const char* hex, unsigned char* table, unsigned char side) {
  std::size_t len = static_cast<std::size_t>(K / 4 + 1);
  for (std::size_t i = 0; i < len; ++i) {
    // The cast keeps characters above 127 from giving a negative index into the 256-entry table.
    int v = bits[static_cast<unsigned char>(hex[i])];
    if (v < 0) {
      console_line() << "[hex_to_set]: character " << hex[i];
      throw std::runtime_error("character not found in hex_to_str_lookup!");
    }
    for (int k = 0; k < 4; ++k)
      if (v & (8 >> k)) table[4 * i + k] |= side;
  }
}

}  // namespace

// Level k goes into the set when table[k] is nonzero, so the set may hold codes up to 4 * (K/4 +
// 1) - 1 if the string marks them. K is only read. Inserting at end() is a valid hint because k
// ascends.
std::set<int> set_str_conversion::hex_to_set(int& K, std::string& hex_str) {
  check_level_string(K, hex_str.data(), hex_str.size());
  signed char bits[256];
  digit_table(hex_to_str_lookup, bits);
  std::vector<unsigned char> table(4 * static_cast<std::size_t>(K / 4 + 1), 0);
  decode_levels(bits, K, hex_str.data(), table.data(), level_left);
  std::set<int> levels;
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k]) levels.insert(levels.end(), static_cast<int>(k));
  return levels;
}

namespace {

// The inverse of hex_to_set. Digit i takes its bits from levels 4i..4i+3, so levels {0, 2, 5} with
// K = 6 give two digits "1010" and "0100", which is "a4". Levels at 4 * (K/4 + 1) or above are not
// written.
std::string set_to_hex(std::map<std::string, char>& str_to_hex_lookup, int K, std::set<int>& levels) {
  int len = K / 4 + 1;
  std::string result(len, '0');
  for (int i = 0; i < len; ++i) {
    std::string bits(4, '0');
    for (int k = 0; k < 4; ++k)
      if (levels.count(4 * i + k)) bits[k] = '1';
    std::map<std::string, char>::const_iterator it = str_to_hex_lookup.find(bits);
    // With the sixteen strings the constructor stores, every four-character bits string built here
    // is found.
    if (it == str_to_hex_lookup.end()) {
      console_line() << "[set_to_hex]: temporary string " << bits;
      throw std::runtime_error("string not found in str_to_hex_lookup!");
    }
    result[i] = it->second;
  }
  return result;
}

[[noreturn]] void malformed_line(const std::string& line, const char* what) {
  console_line() << "[read_tree]: cannot read line \"" << line << "\"";
  throw std::runtime_error(std::string("[read_tree]: malformed tree text: ") + what);
}

}  // namespace

// The stream precision of 32 digits lets each double be read back as the same value. Every line
// ends in "\n", and the trailing spaces are ignored by the reader's blank-delimited fields.
std::string write_tree(tree& t, tree_prior_info& tpi, set_str_conversion& conv) {
  std::ostringstream os;
  os.precision(32);
  std::vector<tree::tree_cp> nodes;
  t.get_nodes(nodes);
  for (tree::tree_cp nd : nodes) {
    os << nd->get_nid() << " ";
    char ntype = nd->get_ntype();
    // A root without children ('t' with no left) is written as a leaf, like every bottom node.
    if (ntype == 'b' || (ntype == 't' && !nd->left)) {
      os << "m " << nd->mu << " " << "\n";
    } else {
      os << "r " << (nd->rule.is_cat ? 1 : 0) << " ";
      if (nd->rule.is_cat) {
        if (!tpi.cat_levels) throw std::out_of_range("[write_tree]: no level sets for a categorical rule");
        // K is the number of levels of predictor v_cat. at() throws out_of_range for a variable
        // outside cat_levels.
        int K = static_cast<int>(tpi.cat_levels->at(nd->rule.v_cat).size());
        // The sets are copied because set_to_hex takes them by non-const reference.
        std::set<int> l = nd->rule.l_vals;
        std::set<int> r = nd->rule.r_vals;
        os << nd->rule.v_cat << " " << K << " " << set_to_hex(conv.str_to_hex_lookup, K, l) << " "
           << set_to_hex(conv.str_to_hex_lookup, K, r) << " ";
      } else {
        // The cutpoint comes before the variable, which is the order parse_line reads them in.
        os << nd->rule.c << " " << nd->rule.v_aa;
      }
      os << "\n";
    }
  }
  return os.str();
}

// ------------------------------------------------------------------ reading

namespace {

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// Whitespace-delimited fields of one line, read as stream extraction reads
// them: an int is an optional sign and decimal digits (what follows them is
// left for the next field), a char is the next non-blank character, a word
// runs to the next blank.
struct fields {
  const char* p;
  const char* end;
  void skip() {
    while (p < end && is_blank(*p)) ++p;
  }
  bool next_int(int& v) {
    skip();
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    // A lone sign, or no digit at all, fails without moving p past the blanks.
    if (q == end || *q < '0' || *q > '9') return false;
    long long acc = 0;
    bool overflow = false;
    for (; q < end && *q >= '0' && *q <= '9'; ++q) {
      // Accumulation stops at 2^40 so long long cannot overflow. Any further digits are still
      // consumed and the field is then refused. "3000000000" is refused because it exceeds
      // INT_MAX.
      if (acc < (1LL << 40)) acc = 10 * acc + (*q - '0');
      else overflow = true;
    }
    p = q;
    if (negative) acc = -acc;
    if (overflow || acc > std::numeric_limits<int>::max() || acc < std::numeric_limits<int>::min()) return false;
    v = static_cast<int>(acc);
    return true;
  }
  bool next_char(char& c) {
    skip();
    if (p == end) return false;
    c = *p++;
    return true;
  }
  bool next_word(const char*& w, std::size_t& n) {
    skip();
    if (p == end) return false;
    w = p;
    while (p < end && !is_blank(*p)) ++p;
    n = static_cast<std::size_t>(p - w);
    return true;
  }
  // A whole word as a double. strtod also takes the nan and inf that the
  // writer gives for non-finite values, which stream extraction rejects.
  bool next_double(double& value, std::string& buf) {
    const char* w;
    std::size_t n;
    if (!next_word(w, n)) return false;
    // The word is copied so strtod sees a terminator, since the text need not end after the word.
    // A trailing part such as "1.5x" leaves stop short of '\0', and the word is refused.
    buf.assign(w, n);
    const char* begin = buf.c_str();
    char* stop = 0;
    value = std::strtod(begin, &stop);
    return stop != begin && *stop == '\0';
  }
};

// Equal ids keep their text order, so after sorting the first line written for an id comes first.
template <typename L> bool by_nid_then_order(const L& a, const L& b) {
  return a.nid != b.nid ? a.nid < b.nid : a.order < b.order;
}

// Sorts by node id and keeps the first line of every id.
template <typename L> void first_per_nid(std::vector<L>& v) {
  std::sort(v.begin(), v.end(), by_nid_then_order<L>);
  // unique keeps the first element of each run of equal ids, which is the earliest line.
  v.erase(std::unique(v.begin(), v.end(), [](const L& a, const L& b) { return a.nid == b.nid; }), v.end());
}

// A binary search, valid only once first_per_nid has sorted v. Returns null when the id is absent.
template <typename L> const L* find_nid(const std::vector<L>& v, int nid) {
  typename std::vector<L>::const_iterator it =
      std::lower_bound(v.begin(), v.end(), nid, [](const L& a, int id) { return a.nid < id; });
  return (it != v.end() && it->nid == nid) ? &*it : 0;
}

}  // namespace

// Clamping hook_lines to at least 1 keeps the modulo in read from dividing by zero. lines_ is
// never reset, so the count runs across texts.
tree_text_reader::tree_text_reader(set_str_conversion& conv, void (*hook)(), long hook_lines)
    : hook_(hook), hook_lines_(hook_lines > 0 ? hook_lines : 1), lines_(0) {
  digit_table(conv.hex_to_str_lookup, digit_bits_);
}

leaf_value_error::leaf_value_error(int line_, const std::string& word_)
    : std::runtime_error("[read_tree]: leaf value " + word_ + " on line " + std::to_string(line_) +
                         " is not a finite number!"),
      line(line_),
      word(word_) {}

cutpoint_error::cutpoint_error(int nid_, const std::string& word_)
    : std::runtime_error("[read_tree]: cutpoint " + word_ + " at node " + std::to_string(nid_) +
                         " is not a number!"),
      nid(nid_),
      word(word_) {}

std::string tree_text_reader::odd_word(int line) const {
  for (const auto& lw : odd_words_)
    if (lw.first == line) return lw.second;
  return std::string();
}

// Lines whose type character is neither 'm' nor 'r' are skipped without an error. A non-finite
// leaf value or a NaN cutpoint is only recorded here. emit throws for it only if the node is
// reached, so the first such node in pre-order is the one reported.
void tree_text_reader::parse_line(const char* begin, const char* end, int order, int line) {
  fields f = {begin, end};
  int nid;
  char type;
  if (!f.next_int(nid)) {
    for (const char* q = begin; q < end; ++q)
      if (!is_blank(*q)) malformed_line(std::string(begin, end), "expected a node id");
    return;  // a line of blanks only counts as empty
  }
  if (!f.next_char(type)) malformed_line(std::string(begin, end), "expected a line type");
  if (type == 'm') {
    value_line v = {nid, order, 0.0, line};
    if (!f.next_double(v.mu, word_)) malformed_line(std::string(begin, end), "expected a leaf value");
    if (!std::isfinite(v.mu)) odd_words_.push_back(std::make_pair(line, word_));
    values_.push_back(v);
  } else if (type == 'r') {
    char kind;
    if (!f.next_char(kind)) malformed_line(std::string(begin, end), "expected a rule kind");
    rule_line r = {nid, order, flat_cont, 0, 0.0, 0, 0, 0, line};
    // Any kind character other than '0' is read as categorical, '1' as well as '7'.
    if (kind != '0') {
      int v_cat, K;
      const char *lw = 0, *rw = 0;
      std::size_t ln = 0, rn = 0;
      if (!(f.next_int(v_cat) && f.next_int(K) && f.next_word(lw, ln) && f.next_word(rw, rn)))
        malformed_line(std::string(begin, end), "incomplete categorical rule");
      if (K < 0) malformed_line(std::string(begin, end), "negative level count");
      // Both level strings are length-checked before rule_levels_ is resized. A stated K of two
      // billion with a one-character string therefore fails before anything is allocated.
      check_level_string(K, lw, ln);
      check_level_string(K, rw, rn);
      r.kind = flat_cat;
      r.var = v_cat;
      // lev is this rule's offset into rule_levels_, and nlev is the padded entry count (4 per
      // digit). K is kept separately.
      r.lev = rule_levels_.size();
      std::size_t len = static_cast<std::size_t>(K / 4 + 1);
      r.nlev = static_cast<unsigned>(4 * len);
      r.K = K;
      rule_levels_.resize(r.lev + 4 * len, 0);
      decode_levels(digit_bits_, K, lw, rule_levels_.data() + r.lev, level_left);
      // Both strings are or-ed into the same entries, so a level marked in both carries both
      // flags.
      decode_levels(digit_bits_, K, rw, rule_levels_.data() + r.lev, level_right);
    } else {
      if (!f.next_double(r.c, word_) || !f.next_int(r.var)) malformed_line(std::string(begin, end), "incomplete continuous rule");
      // Only NaN is recorded. An infinite cutpoint is accepted as written.
      if (std::isnan(r.c)) odd_words_.push_back(std::make_pair(line, word_));
    }
    rules_.push_back(r);
  }
}

// Appends node nid and its subtree in pre-order.
void tree_text_reader::emit(int nid, flat_forest& forest) {
  std::size_t at = forest.nodes.size();
  flat_node node = {0.0, 0, flat_leaf, 0, 0, nid, 0, 0};
  // A rule line takes precedence over a value line for the same id. Value lines of ids that emit
  // never visits are ignored.
  const rule_line* r = find_nid(rules_, nid);
  if (!r) {
    const value_line* v = find_nid(values_, nid);
    if (!v) {
      // A rule's child has neither a rule line nor a value line.
      console_line() << "[read_tree]: we didn't read a leaf node with nid" << nid;
      throw std::runtime_error("mistake in reading in tree");
    }
    if (!std::isfinite(v->mu)) throw leaf_value_error(v->line, odd_word(v->line));
    node.value = v->mu;
    forest.nodes.push_back(node);
    return;
  }
  node.kind = r->kind;
  node.var = r->var;
  if (r->kind == flat_cat) {
    // The levels are copied into the forest's shared levels vector, and lev becomes the offset
    // there.
    node.lev = forest.levels.size();
    node.nlev = r->nlev;
    node.K = r->K;
    forest.levels.insert(forest.levels.end(), rule_levels_.begin() + r->lev, rule_levels_.begin() + r->lev + r->nlev);
  } else {
    if (std::isnan(r->c)) throw cutpoint_error(nid, odd_word(r->line));
    node.value = r->c;
  }
  forest.nodes.push_back(node);
  emit(2 * nid, forest);
  // right is the distance from this node to its right child, set once the left subtree (starting
  // at at + 1) is laid out. A root rule with two leaves gives nodes [1, 2, 3] with right = 2.
  forest.nodes[at].right = static_cast<int>(forest.nodes.size() - at);
  emit(2 * nid + 1, forest);
}

// The buffers are cleared for every text. Lines are split on '\n', and a '\r' before it counts as
// a blank, so "\r\n" endings read the same.
void tree_text_reader::read(const char* text, std::size_t len, flat_forest& forest) {
  rules_.clear();
  values_.clear();
  odd_words_.clear();
  rule_levels_.clear();
  const char* end = text + len;
  int order = 0;
  int line_no = 0;
  for (const char* line = text; line < end;) {
    const char* stop = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (!stop) stop = end;
    ++line_no;
    // Empty lines still advance line_no and the hook count but take no order number.
    if (stop > line) parse_line(line, stop, order++, line_no);
    line = stop + 1;
    if (hook_ && ++lines_ % hook_lines_ == 0) hook_();
  }
  first_per_nid(rules_);
  first_per_nid(values_);
  // Rules take effect in increasing node id, each splitting a leaf that an
  // earlier rule made (or the root), as successive births would.
  for (const rule_line& r : rules_) {
    // Rules at 1, 3 and 7 pass because 7 / 2 = 3 has a rule. A rule at 6 with none at 3 is
    // refused, and so are ids of 0 or below.
    if (r.nid != 1 && !(r.nid >= 2 && find_nid(rules_, r.nid / 2))) {
      console_line() << "Trying birth at node w/ id " << r.nid << " but pointer is invalid!";
      throw std::runtime_error("[birth]: invalid pointer to node!");
    }
    // (INT_MAX - 1) / 2 is the largest id whose child 2 * nid + 1 still fits in an int. This also
    // bounds the depth of emit's recursion to about 30 levels.
    if (r.nid > (std::numeric_limits<int>::max() - 1) / 2)
      throw std::runtime_error("[birth]: node is too deep to split (node ids would overflow)!");
  }
  // The root index is the forest's current size, so successive texts append one tree after
  // another.
  forest.roots.push_back(forest.nodes.size());
  emit(1, forest);
}

// The tree is reset only after read succeeds, so a text that throws leaves t as it was. The forest
// is fresh, so the new tree is tree 0.
void read_tree(tree& t, std::string& text, set_str_conversion& conv) {
  tree_text_reader reader(conv);
  flat_forest forest;
  reader.read(text.data(), text.size(), forest);
  t.to_null();
  flat_to_tree(forest, 0, t);
}
