// The JSON reader: a size cap, a depth scan, then one pass of the parser straight into the document.
// The document is built by a handler of our own rather than the library's callback parser, which rescans
// the parent container every time a value ends (quadratic in the number of siblings).
#include "engine/core/json_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::string MiB(std::size_t bytes) {
  // Whole MiB when it is one, so "16 MiB" reads as the limit is written.
  if (bytes % (std::size_t{1} << 20) == 0 || bytes >= (std::size_t{10} << 20))
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes >> 10) + " KiB";
}

std::string TooBig(const char* what, std::size_t bytes, const JsonLimits& limits) {
  return std::string("the ") + what + " is " + MiB(bytes) + "; " + limits.noun + " may be at most " +
         MiB(limits.maxBytes);
}

// The byte offset of the first bracket nested deeper than maxDepth, outside strings and comments; npos
// when there is none. A scan without a document, so the depth is refused before anything is built.
// Malformed text is left to the parser, which says what is wrong with it.
std::size_t TooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string_view::npos) return i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return i;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The library's reason without its "[json.exception...] " tag and its own position prefix.
std::string ParserReason(std::string reason) {
  if (auto at = reason.find("syntax error"); at != std::string::npos) return reason.substr(at);
  if (reason.starts_with("[json.")) {
    if (auto end = reason.find("] "); end != std::string::npos) reason.erase(0, end + 2);
  }
  return reason;
}

// Builds the document from the parser's events, refusing duplicate keys and numbers the limits refuse
// as they arrive (a key is looked up in the object being built: no rescans).
template <class BasicJson>
class DocumentBuilder final : public nlohmann::json_sax<BasicJson> {
  using Base = nlohmann::json_sax<BasicJson>;

 public:
  DocumentBuilder(BasicJson& root, const JsonLimits& limits) : _root(root), _limits(limits) {}

  std::string refusal;  // "<json path>: <reason>" when a rule of the limits stopped the parse
  std::size_t errorAt = 0;
  std::string parserReason;  // when the parser itself stopped

  bool null() override { return Place(BasicJson(nullptr)) != nullptr; }
  bool boolean(bool value) override { return Place(BasicJson(value)) != nullptr; }
  bool number_integer(typename Base::number_integer_t value) override { return Number(BasicJson(value)); }
  bool number_unsigned(typename Base::number_unsigned_t value) override { return Number(BasicJson(value)); }
  bool number_float(typename Base::number_float_t value, const typename Base::string_t& /*text*/) override {
    return Number(BasicJson(value));
  }
  bool string(typename Base::string_t& value) override {
    return Place(BasicJson(std::move(value))) != nullptr;
  }
  bool binary(typename Base::binary_t& /*value*/) override {
    return Refuse(Path(_frames.size()), "binary data has no place in a JSON text");
  }
  bool start_object(std::size_t /*elements*/) override { return Open(nlohmann::json::value_t::object); }
  bool start_array(std::size_t /*elements*/) override { return Open(nlohmann::json::value_t::array); }
  bool end_object() override {
    _frames.pop_back();
    return true;
  }
  bool end_array() override {
    _frames.pop_back();
    return true;
  }
  bool key(typename Base::string_t& name) override {
    Frame& frame = _frames.back();
    if (!_limits.duplicateKeysReplace && frame.node->contains(name)) {
      return Refuse(Path(_frames.size() - 1),
                    "duplicate key \"" + name + "\" (each key may appear once in an object)");
    }
    frame.key = std::move(name);
    return true;
  }
  bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& error) override {
    errorAt = position;
    parserReason = ParserReason(error.what());
    return false;
  }

 private:
  struct Frame {
    BasicJson* node;
    std::string key;  // objects: the key of the value being read
  };

  // Puts a value where the parser is: the root, the next element of an array, or the current key.
  BasicJson* Place(BasicJson&& value) {
    if (_frames.empty()) {
      _root = std::move(value);
      return &_root;
    }
    Frame& frame = _frames.back();
    if (frame.node->is_array()) {
      frame.node->push_back(std::move(value));
      return &frame.node->back();
    }
    BasicJson& slot = (*frame.node)[frame.key];
    slot = std::move(value);
    return &slot;
  }

  bool Open(nlohmann::json::value_t type) {
    if (_limits.maxDepth > 0 && static_cast<int>(_frames.size()) >= _limits.maxDepth) {
      return Refuse(Path(_frames.size()),
                    "nested deeper than " + std::to_string(_limits.maxDepth) + " levels");
    }
    BasicJson* node = Place(BasicJson(type));
    _frames.push_back({node, {}});
    return true;
  }

  bool Number(BasicJson&& value) {
    if (_limits.checkNumber) {
      // Checked as the plain document type, whatever the key order of this one.
      const nlohmann::json plain = value.is_number_float() ? nlohmann::json(value.template get<double>())
                                   : value.is_number_unsigned()
                                       ? nlohmann::json(value.template get<std::uint64_t>())
                                       : nlohmann::json(value.template get<std::int64_t>());
      if (std::string reason = _limits.checkNumber(plain); !reason.empty()) {
        return Refuse(Path(_frames.size()), reason);
      }
    }
    return Place(std::move(value)) != nullptr;
  }

  bool Refuse(const std::string& path, const std::string& reason) {
    refusal = path + ": " + reason;
    return false;
  }

  // The JSON path through the outermost `levels` containers ("/" for none: the root itself). In an
  // array the element being read is the last one, or the next one when it is not placed yet.
  std::string Path(std::size_t levels) const {
    std::string path;
    for (std::size_t i = 0; i < levels && i < _frames.size(); ++i) {
      const Frame& f = _frames[i];
      if (f.node->is_array()) {
        const bool placed = i + 1 < _frames.size();
        path += "/" + std::to_string(placed ? f.node->size() - 1 : f.node->size());
      } else {
        path += "/" + f.key;
      }
    }
    return path.empty() ? "/" : path;
  }

  BasicJson& _root;
  const JsonLimits& _limits;
  std::vector<Frame> _frames;
};

// The size and depth caps, shared by the document parse and the plain event parse.
// Empty when both hold, else "<place>: <reason>".
std::string CheckCaps(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) return TooBig("text", text.size(), limits);
  if (limits.maxDepth > 0) {
    if (const std::size_t deep = TooDeepAt(text, limits.maxDepth); deep != std::string_view::npos) {
      return JsonReader::LineColumn(text, deep) + ": nested deeper than " + std::to_string(limits.maxDepth) +
             " levels";
    }
  }
  return {};
}

template <class BasicJson>
bool ParseInto(std::string_view text, const std::string& file, const JsonLimits& limits, BasicJson& out,
               std::string& error) {
  if (std::string refused = CheckCaps(text, limits); !refused.empty()) {
    error = file + ": " + refused;
    return false;
  }
  BasicJson root;
  DocumentBuilder<BasicJson> builder(root, limits);
  const bool parsed = BasicJson::sax_parse(text.begin(), text.end(), &builder,
                                           nlohmann::json::input_format_t::json, true, limits.comments);
  if (!parsed) {
    if (!builder.refusal.empty()) {
      error = file + ": " + builder.refusal;
    } else {
      // The parser's offset is one past the offending byte.
      error = file + ": " + JsonReader::LineColumn(text, builder.errorAt > 0 ? builder.errorAt - 1 : 0) +
              ": " + (builder.parserReason.empty() ? std::string("not JSON") : builder.parserReason);
    }
    return false;
  }
  out = std::move(root);
  return true;
}

}  // namespace

bool JsonReader::ReadFile(const std::string& path, const JsonLimits& limits, std::string& text,
                          std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": cannot open the file (" + std::strerror(errno) + ")";
    return false;
  }
  // A regular file is measured before reading, so a huge one is never held in memory; a pipe is read
  // up to one byte past the cap.
  struct stat info {};
  if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) > limits.maxBytes) {
    std::fclose(file);
    error = path + ": " + TooBig("file", static_cast<std::size_t>(info.st_size), limits);
    return false;
  }
  text.clear();
  char buffer[16384];
  std::size_t got = 0;
  while (text.size() <= limits.maxBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = path + ": cannot read the file (" + std::strerror(readError) + ")";
    return false;
  }
  if (text.size() > limits.maxBytes) {
    error = path + ": " + TooBig("file", text.size(), limits);
    return false;
  }
  return true;
}

bool JsonReader::Parse(std::string_view text, const std::string& file, const JsonLimits& limits,
                       nlohmann::json& out, std::string& error) {
  return ParseInto(text, file, limits, out, error);
}

bool JsonReader::Parse(std::string_view text, const std::string& file, const JsonLimits& limits,
                       nlohmann::ordered_json& out, std::string& error) {
  return ParseInto(text, file, limits, out, error);
}

bool JsonReader::Load(const std::string& path, const JsonLimits& limits, nlohmann::json& out,
                      std::string& error) {
  std::string text;
  return ReadFile(path, limits, text, error) && Parse(text, path, limits, out, error);
}

bool JsonReader::Events(std::string_view text, const JsonLimits& limits,
                        nlohmann::json_sax<nlohmann::json>& handler, std::string& error) {
  error = CheckCaps(text, limits);
  if (!error.empty()) return false;
  return nlohmann::json::sax_parse(text.begin(), text.end(), &handler, nlohmann::json::input_format_t::json,
                                   true, limits.comments);
}

std::string JsonReader::LineColumn(std::string_view text, std::size_t byteOffset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byteOffset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace engine
