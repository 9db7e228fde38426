// Scene files, second part: the templates and repeats of a file's objects expanded into
// plain object entries, each keeping the JSON path it is written at and a note of the
// template and repeat values that made it. Runs with the reading, before any World is
// touched; its walks are bounded by the limits in scene_parsed.h.
#include <algorithm>
#include <cstdint>

#include "engine/platform/scene_parsed.h"

namespace engine::scene_detail {

namespace {

// The size (values, a string counting one per 16 bytes) and the nesting depth of a value,
// walked without recursion.
struct ValueSize {
  std::size_t values = 0;
  std::size_t depth = 0;
};
ValueSize measure(const Json& root) {
  if (!root.is_array() && !root.is_object())
    return {1 + (root.is_string() ? root.get_ref<const std::string&>().size() / 16 : 0), 1};
  ValueSize out;
  std::vector<std::pair<const Json*, std::size_t>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [j, depth] = stack.back();
    stack.pop_back();
    out.values += 1 + (j->is_string() ? j->get_ref<const std::string&>().size() / 16 : 0);
    out.depth = std::max(out.depth, depth);
    if (j->is_array() || j->is_object())
      for (const Json& c : *j) stack.push_back({&c, depth + 1});
  }
  return out;
}

// The variables an entry sees: its own (a repeat's value, a template's arguments) before
// those of the entries that led to it. Linked, not copied, so that a large argument is not
// copied again for every value of a repeat below it.
struct Scope {
  const Scope* parent = nullptr;
  Json vars = Json::object();

  const Json* find(const std::string& name) const {
    for (const Scope* s = this; s; s = s->parent)
      if (auto it = s->vars.find(name); it != s->vars.end()) return &*it;
    return nullptr;
  }
};

class Expander {
 public:
  Expander(const Templates& templates, const std::string& fileName, ExpansionBudget& budget,
           std::vector<std::string>& errors)
      : templates_(templates), fileName_(fileName), budget_(budget), errors_(errors) {}

  // `level` is how many objects enclose the list's entries.
  void expandList(const Json& list, const std::string& path, const Scope& scope, const std::string& note, int level,
                  std::vector<ParsedObject>& out) {
    if (!list.is_array()) {
      error(path, note, "expected an array of objects, found " + jsonKind(list));
      return;
    }
    for (std::size_t i = 0; i < list.size() && !budget_.exhausted; ++i)
      expandEntry(list[i], path + "/" + std::to_string(i), scope, note, 0, level, out);
  }

 private:
  void error(const std::string& path, const std::string& note, const std::string& message) {
    if (budget_.exhausted) return;
    // A repeat of a faulty entry would report the same fault for every value.
    if (++budget_.faults > kMaxExpansionFaults) {
      budget_.exhausted = true;
      errors_.push_back(fileName_ + " " + path + ": more than " + std::to_string(kMaxExpansionFaults) +
                        " faults; expansion stops here");
      return;
    }
    errors_.push_back(fileName_ + " " + path + ": " + message + (note.empty() ? "" : " [" + note + "]"));
  }

  static std::string joinNote(const std::string& a, const std::string& b) { return a.empty() ? b : a + ", " + b; }

  static std::string argText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
  }

  // The value of ${name}: a variable, or a part of one named after a dot, a key of an
  // object or an index of an array ("${ball.pos}", "${spot.0}"). Null when there is none.
  static const Json* lookup(const Scope& scope, const std::string& name) {
    if (const Json* whole = scope.find(name)) return whole;
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    const Json* value = scope.find(name.substr(0, dot));
    if (!value) return nullptr;
    while (dot != std::string::npos) {
      std::size_t next = name.find('.', dot + 1);
      std::string part = name.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
      if (value->is_object()) {
        auto member = value->find(part);
        if (member == value->end()) return nullptr;
        value = &*member;
      } else if (value->is_array()) {
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
          return nullptr;
        std::size_t index = std::stoul(part);
        if (index >= value->size()) return nullptr;
        value = &(*value)[index];
      } else {
        return nullptr;
      }
      dot = next;
    }
    return value;
  }

  // Charges `values` to the scene's budget; false (with the fault reported once) when spent.
  bool spend(std::size_t values, const std::string& path, const std::string& note) {
    if (budget_.exhausted) return false;
    budget_.values += values;
    if (budget_.values <= kMaxExpandedValues) return true;
    error(path, note,
          "the scene expands to more than " + std::to_string(kMaxExpandedValues) +
              " values (is a repeat or a template argument too large?)");
    budget_.exhausted = true;
    return false;
  }

  // Replaces "${x}" by the value of x in `scope`. A string that is exactly "${x}" takes the
  // value with its own JSON type.
  // `depth` is how deep `node` lies in the value being built; the result stays within
  // kMaxJsonDepth, however deep the arguments put into it.
  Json substitute(const Json& node, const Scope& scope, const std::string& path, const std::string& note,
                  std::size_t depth = 1) {
    if (!spend(1 + (node.is_string() ? node.get_ref<const std::string&>().size() / 16 : 0), path, note))
      return nullJson();
    if (depth > kMaxJsonDepth) {
      error(path, note, "values nest too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)");
      return nullJson();
    }
    if (node.is_string()) {
      const std::string& s = node.get_ref<const std::string&>();
      if (s.find("${") == std::string::npos) return node;
      if (s.size() > 3 && s.starts_with("${") && s.back() == '}' && s.find('}') == s.size() - 1) {
        std::string name = s.substr(2, s.size() - 3);
        if (const Json* found = lookup(scope, name)) {
          const Json& value = *found;
          ValueSize size = measure(value);
          if (depth - 1 + size.depth > kMaxJsonDepth) {
            error(
                path, note,
                "values nest too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels) with ${" + name + "}");
            return nullJson();
          }
          if (!spend(size.values, path, note)) return nullJson();
          return value;
        }
        error(path, note, "no value for ${" + name + "}");
        return node;
      }
      std::string out;
      std::size_t pos = 0;
      while (pos < s.size()) {
        std::size_t open = s.find("${", pos);
        std::size_t close = open == std::string::npos ? open : s.find('}', open);
        if (open == std::string::npos || close == std::string::npos) {
          out += s.substr(pos);
          break;
        }
        out += s.substr(pos, open - pos);
        std::string name = s.substr(open + 2, close - open - 2);
        if (const Json* found = lookup(scope, name)) {
          std::string text = argText(*found);
          if (!spend(text.size() / 16, path, note)) return nullJson();
          out += text;
        } else {
          error(path, note, "no value for ${" + name + "}");
          out += s.substr(open, close - open + 1);
        }
        pos = close + 1;
      }
      return out;
    }
    if (node.is_array()) {
      Json out = Json::array();
      for (std::size_t i = 0; i < node.size() && !budget_.exhausted; ++i)
        out.push_back(substitute(node[i], scope, path + "/" + std::to_string(i), note, depth + 1));
      return out;
    }
    if (node.is_object()) {
      Json out = Json::object();
      for (auto& [k, v] : node.items()) {
        if (budget_.exhausted) break;
        out[k] = substitute(v, scope, path + "/" + k, note, depth + 1);
      }
      return out;
    }
    return node;
  }

  // `depth` counts the templates and repeats that led to this entry, `level` the objects
  // that enclose it.
  void expandEntry(const Json& entry, const std::string& path, const Scope& scope, const std::string& note, int depth,
                   int level, std::vector<ParsedObject>& out) {
    if (budget_.exhausted) return;
    if (++budget_.entries > kMaxEntries) {
      error(path, note,
            "the scene expands to more than " + std::to_string(kMaxEntries) +
                " entries (is a repeat too large, or are repeats nested too deeply?)");
      budget_.exhausted = true;
      return;
    }
    if (!entry.is_object()) {
      error(path, note, "expected an object, found " + jsonKind(entry));
      return;
    }
    if (depth > kMaxTemplateDepth) {
      error(path, note, "templates nest too deeply (does a template use itself?)");
      return;
    }

    // repeat: the entry once per value, with the variable in scope.
    if (entry.contains("repeat")) {
      Json rule = substitute(entry["repeat"], scope, path + "/repeat", note);
      Json rest = entry;
      rest.erase("repeat");
      std::vector<Json> values;
      if (!rule.is_object() || !rule.contains("var") || !rule["var"].is_string()) {
        error(path + "/repeat", note,
              "expected {\"var\": name, \"from\": first, \"to\": last} or {\"var\", \"values\"}");
        return;
      }
      for (auto& [k, v] : rule.items())
        if (k != "var" && k != "from" && k != "to" && k != "values")
          error(path + "/repeat/" + k, note, "unknown key '" + k + "'");
      if (rule.contains("values")) {
        if (!rule["values"].is_array()) {
          error(path + "/repeat/values", note, "expected an array");
          return;
        }
        for (const Json& v : rule["values"]) values.push_back(v);
      } else {
        const Json& from = rule.contains("from") ? rule["from"] : nullJson();
        const Json& to = rule.contains("to") ? rule["to"] : nullJson();
        if (!from.is_number_integer() || !to.is_number_integer()) {
          error(path + "/repeat", note, "\"from\" and \"to\" must be integers");
          return;
        }
        // Bounds beyond a 64-bit integer would wrap (18446744073709551615 would read as -1).
        for (const char* key : {"from", "to"})
          if (rule[key].is_number_unsigned() && rule[key].get<std::uint64_t>() > INT64_MAX) {
            error(path + "/repeat/" + key, note, "integer out of range");
            return;
          }
        const long long a = from.get<long long>(), b = to.get<long long>();
        // The span is taken in unsigned arithmetic, where it cannot overflow; the values are
        // counted up from `a`, so no step passes `b`.
        const unsigned long long span =
            b < a ? 0 : static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a);
        if (b >= a && span > static_cast<unsigned long long>(kMaxRepetitions)) {
          error(path + "/repeat", note,
                "too many repetitions (" + std::to_string(span) + " + 1; at most " +
                    std::to_string(kMaxRepetitions + 1) + ")");
          return;
        }
        if (b >= a)
          for (unsigned long long i = 0; i <= span; ++i) values.push_back(a + static_cast<long long>(i));
      }
      const std::string var = rule["var"].get<std::string>();
      for (const Json& v : values) {
        if (budget_.exhausted) return;
        Scope inner{&scope};
        inner.vars[var] = v;
        expandEntry(rest, path, inner, joinNote(note, var + "=" + argText(v)), depth + 1, level, out);
      }
      return;
    }

    // template: the template's keys, replaced by the keys given beside it.
    if (entry.contains("template")) {
      // The name may come from a variable: "template": "${mesh}".
      const Json nameJson = substitute(entry["template"], scope, path + "/template", note);
      if (!nameJson.is_string()) {
        error(path + "/template", note, "expected a template name, found " + jsonKind(nameJson));
        return;
      }
      const std::string name = nameJson.get<std::string>();
      auto found = templates_.find(name);
      if (found == templates_.end()) {
        error(path + "/template", note, "unknown template '" + name + "'");
        return;
      }
      const Json& body = found->second.body;
      // A template from an included file says where it comes from.
      const std::string origin =
          found->second.file == fileName_ ? "template " + name : "template " + name + " of " + found->second.file;
      Scope inner{&scope};
      if (entry.contains("args")) {
        const Json& args = entry["args"];
        if (!args.is_object()) {
          error(path + "/args", note, "expected an object, found " + jsonKind(args));
          return;
        }
        for (auto& [k, v] : args.items()) inner.vars[k] = substitute(v, scope, path + "/args/" + k, note);
      }
      // Not charged: every part of the copy is charged as it is substituted or expanded.
      Json merged = body;
      for (auto& [k, v] : entry.items())
        if (k != "template" && k != "args") merged[k] = v;
      expandEntry(merged, path, inner, joinNote(note, origin), depth + 1, level, out);
      return;
    }

    if (entry.contains("args")) error(path + "/args", note, "\"args\" is only allowed beside \"template\"");

    ParsedObject obj;
    obj.file = &fileName_;
    obj.path = path;
    obj.note = note;
    obj.data = Json::object();
    for (auto& [k, v] : entry.items()) {
      if (k == "children" || k == "args") continue;
      obj.data[k] = substitute(v, scope, path + "/" + k, note);
    }
    if (entry.contains("children")) {
      // Children may instantiate templates whose children do the same: the template depth
      // starts again for each child, so the nesting of objects is bounded on its own.
      if (level + 1 >= kMaxObjectDepth)
        error(path + "/children", note,
              "objects nest too deeply (more than " + std::to_string(kMaxObjectDepth) +
                  " levels of children; does a template contain itself?)");
      else
        expandList(entry["children"], path + "/children", scope, note, level + 1, obj.children);
    }
    out.push_back(std::move(obj));
  }

  const Templates& templates_;
  const std::string& fileName_;  // the ParsedFile's own name: objects point at it
  ExpansionBudget& budget_;
  std::vector<std::string>& errors_;
};

}  // namespace

void expandObjects(const Json& list, const std::string& path, const Templates& templates, const std::string& fileName,
                   ExpansionBudget& budget, std::vector<std::string>& errors, std::vector<ParsedObject>& out) {
  Expander(templates, fileName, budget, errors).expandList(list, path, Scope{}, "", 0, out);
}

}  // namespace engine::scene_detail
