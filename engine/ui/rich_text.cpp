/*
 * Turns a string with colour tags into runs of one colour in three passes. The first cuts it into
 * literal stretches and well-formed tags, the second turns tags without a partner back into
 * literals, and the third walks the tokens with a stack of colours. Tokens are views into the
 * caller's string, which must outlive them; the runs hold copies of their text.
 */
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Token {
  enum class Kind { Literal, Open, Close } kind = Kind::Literal;
  std::string_view source;  // the characters as typed
  Color color;              // for Open
  bool matched = false;     // Open/Close that found its partner
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Splits the text into literal stretches and well-formed colour tags.
std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  // Stays put while the scan passes ordinary characters and rejected tags, so these end up in one
  // stretch.
  std::size_t literalStart = 0;
  auto flushLiteral = [&](std::size_t end) {
    if (end > literalStart) tokens.push_back({Token::Kind::Literal, text.substr(literalStart, end - literalStart), Color{}});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (rest.starts_with(kClose)) {
      flushLiteral(i);
      tokens.push_back({Token::Kind::Close, rest.substr(0, kClose.size()), Color{}});
      i += kClose.size();
      literalStart = i;
      continue;
    }
    if (rest.starts_with(kOpen)) {
      std::size_t end = rest.find('>');
      Color c;
      // A bad colour falls through to the single step below, which passes only the '<'. A proper
      // tag that begins before the '>' found here is therefore still seen.
      if (end != std::string_view::npos && parseHexColor(rest.substr(kOpen.size(), end - kOpen.size()), c)) {
        flushLiteral(i);
        tokens.push_back({Token::Kind::Open, rest.substr(0, end + 1), c});
        i += end + 1;
        literalStart = i;
        continue;
      }
    }
    ++i;  // a '<' that starts no tag is an ordinary character
  }
  flushLiteral(text.size());
  return tokens;
}

// Pairs opening and closing tags; unpaired ones become literal text.
void matchTags(std::vector<Token>& tokens) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Kind::Open) {
      open.push_back(i);
    } else if (tokens[i].kind == Token::Kind::Close && !open.empty()) {
      // A closing tag takes the nearest opening one still waiting. With two opening tags and one
      // closing tag after them, the second is paired and the first is shown as typed.
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
  for (Token& t : tokens)
    if (t.kind != Token::Kind::Literal && !t.matched) t.kind = Token::Kind::Literal;
}

}  // namespace

bool parseHexColor(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#') return false;
  hex.remove_prefix(1);
  for (char c : hex)
    if (hexDigit(c) < 0) return false;
  // Reads two digits as 0..255: "80" is 8 * 16 + 0 = 128, about 0.5. It relies on the digit check
  // above, as it does not look for -1.
  auto pair = [&](std::size_t i) { return (hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])) / 255.0f; };
  if (hex.size() == 3) {
    // One digit spans the whole range, as if it were doubled: 8 gives 8 / 15, the same as 136 /
    // 255 for "88".
    out = {hexDigit(hex[0]) / 15.0f, hexDigit(hex[1]) / 15.0f, hexDigit(hex[2]) / 15.0f, 1.0f};
    return true;
  }
  if (hex.size() == 6 || hex.size() == 8) {
    out = {pair(0), pair(2), pair(4), hex.size() == 8 ? pair(6) : 1.0f};
    return true;
  }
  return false;
}

std::vector<TextRun> parseRichText(std::string_view text, Color base) {
  std::vector<Token> tokens = tokenize(text);
  matchTags(tokens);

  std::vector<TextRun> runs;
  std::vector<Color> stack;
  auto current = [&] {
    if (stack.empty()) return base;
    Color c = stack.back();
    c.a *= base.a;
    return c;
  };
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Token::Kind::Open: stack.push_back(t.color); break;
      // The stack cannot be empty here: a Close that is still a Close after matchTags has its Open
      // earlier in the list.
      case Token::Kind::Close: stack.pop_back(); break;
      case Token::Kind::Literal: {
        Color c = current();
        // Unpaired tags and pairs with nothing between them leave neighbouring literals of equal
        // colour; joining them keeps adjacent runs different.
        if (!runs.empty() && runs.back().color == c) runs.back().text += t.source;
        else runs.push_back({std::string(t.source), c});
        break;
      }
    }
  }
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : parseRichText(text, Color::white())) out += r.text;
  return out;
}

}  // namespace engine
