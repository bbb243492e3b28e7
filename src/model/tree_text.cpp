#include "model/tree_text.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/console.h"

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

std::set<int> set_str_conversion::hex_to_set(int& K, std::string& hex_str) {
  std::size_t len = static_cast<std::size_t>(K / 4 + 1);
  if (hex_str.size() != len) {
    console_line() << "[hex_to_set]: hex_str = " << hex_str << " is wrong size";
    console_line() << "[hex_to_set]: for K = " << K << " values, hex_str must be of length " << (K / 4 + 1);
    throw std::runtime_error("hex_str is of wrong size!");
  }
  std::set<int> levels;
  for (std::size_t i = 0; i < len; ++i) {
    std::map<char, std::string>::const_iterator it = hex_to_str_lookup.find(hex_str[i]);
    if (it == hex_to_str_lookup.end()) {
      console_line() << "[hex_to_set]: character " << hex_str[i];
      throw std::runtime_error("character not found in hex_to_str_lookup!");
    }
    for (int k = 0; k < 4; ++k)
      if (it->second[k] == '1') levels.insert(4 * static_cast<int>(i) + k);
  }
  return levels;
}

namespace {

std::string set_to_hex(std::map<std::string, char>& str_to_hex_lookup, int K, std::set<int>& levels) {
  int len = K / 4 + 1;
  std::string result(len, '0');
  for (int i = 0; i < len; ++i) {
    std::string bits(4, '0');
    for (int k = 0; k < 4; ++k)
      if (levels.count(4 * i + k)) bits[k] = '1';
    std::map<std::string, char>::const_iterator it = str_to_hex_lookup.find(bits);
    if (it == str_to_hex_lookup.end()) {
      console_line() << "[set_to_hex]: temporary string " << bits;
      throw std::runtime_error("string not found in str_to_hex_lookup!");
    }
    result[i] = it->second;
  }
  return result;
}

void malformed_line(const std::string& line, const char* what) {
  console_line() << "[read_tree]: cannot read line \"" << line << "\"";
  throw std::runtime_error(std::string("[read_tree]: malformed tree text: ") + what);
}

// Reads one whitespace-delimited number. strtod also takes the nan and inf
// that the writer gives for non-finite values, which stream extraction
// rejects; the whole word has to be the number.
bool read_double(std::istream& in, double& value) {
  std::string word;
  if (!(in >> word)) return false;
  const char* begin = word.c_str();
  char* end = 0;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0';
}

}  // namespace

std::string write_tree(tree& t, tree_prior_info& tpi, set_str_conversion& conv) {
  std::ostringstream os;
  os.precision(32);
  std::vector<tree::tree_cp> nodes;
  t.get_nodes(nodes);
  for (tree::tree_cp nd : nodes) {
    os << nd->get_nid() << " ";
    char ntype = nd->get_ntype();
    if (ntype == 'b' || (ntype == 't' && !nd->left)) {
      os << "m " << nd->mu << " " << "\n";
    } else {
      os << "r " << (nd->rule.is_cat ? 1 : 0) << " ";
      if (nd->rule.is_cat) {
        if (!tpi.cat_levels) throw std::out_of_range("[write_tree]: no level sets for a categorical rule");
        int K = static_cast<int>(tpi.cat_levels->at(nd->rule.v_cat).size());
        std::set<int> l = nd->rule.l_vals;
        std::set<int> r = nd->rule.r_vals;
        os << nd->rule.v_cat << " " << K << " " << set_to_hex(conv.str_to_hex_lookup, K, l) << " "
           << set_to_hex(conv.str_to_hex_lookup, K, r) << " ";
      } else {
        os << nd->rule.c << " " << nd->rule.v_aa;
      }
      os << "\n";
    }
  }
  return os.str();
}

void read_tree(tree& t, std::string& text, set_str_conversion& conv) {
  std::map<int, double> values;
  std::map<int, rule_t> rules;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream ls(line);
    int nid;
    char type;
    if (!(ls >> nid)) {
      // a line of blanks only counts as empty
      bool blank = true;
      for (char ch : line)
        if (!std::isspace(static_cast<unsigned char>(ch))) blank = false;
      if (blank) continue;
      malformed_line(line, "expected a node id");
    }
    if (!(ls >> type)) malformed_line(line, "expected a line type");
    if (type == 'm') {
      double mu;
      if (!read_double(ls, mu)) malformed_line(line, "expected a leaf value");
      if (!values.count(nid)) values[nid] = mu;
    } else if (type == 'r') {
      char kind;
      if (!(ls >> kind)) malformed_line(line, "expected a rule kind");
      rule_t rule;
      rule.clear();
      if (kind != '0') {
        int v_cat, K;
        std::string ls_str, rs_str;
        if (!(ls >> v_cat >> K >> ls_str >> rs_str)) malformed_line(line, "incomplete categorical rule");
        if (K < 0) malformed_line(line, "negative level count");
        rule.is_cat = true;
        rule.v_cat = v_cat;
        rule.l_vals = conv.hex_to_set(K, ls_str);
        rule.r_vals = conv.hex_to_set(K, rs_str);
      } else {
        double c;
        int v_aa;
        if (!read_double(ls, c) || !(ls >> v_aa)) malformed_line(line, "incomplete continuous rule");
        rule.c = c;
        rule.v_aa = v_aa;
      }
      if (!rules.count(nid)) rules[nid] = rule;
    }
  }
  t.to_null();
  for (std::map<int, rule_t>::iterator it = rules.begin(); it != rules.end(); ++it) t.birth(it->first, it->second);
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  for (tree::tree_p b : bots) {
    int nid = b->get_nid();
    std::map<int, double>::const_iterator it = values.find(nid);
    if (it == values.end()) {
      console_line() << "[read_tree]: we didn't read a leaf node with nid" << nid;
      throw std::runtime_error("mistake in reading in tree");
    }
    b->mu = it->second;
  }
}
