#include "host/capture/json_value.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isJsonNumber(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    if (i >= t.size() || !isDigit(t[i])) return false;
    if (t[i] == '0' && i + 1 < t.size() && isDigit(t[i + 1])) return false;  // no leading zeros
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i < t.size() && t[i] == '.') {
        if (++i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    return i == t.size();
}

std::string jsonString(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

Json Json::boolean(bool b) {
    Json j;
    j.kind_ = Kind::Scalar;
    j.scalar_ = b ? "true" : "false";
    return j;
}

Json Json::integer(long long v) {
    Json j;
    j.kind_ = Kind::Scalar;
    j.scalar_ = std::to_string(v);
    return j;
}

Json Json::number(std::string_view text) {
    Json j;
    if (!isJsonNumber(text)) return j;
    j.kind_ = Kind::Scalar;
    j.scalar_ = std::string(text);
    return j;
}

Json Json::string(std::string_view text) {
    Json j;
    j.kind_ = Kind::Scalar;
    j.scalar_ = jsonString(text);
    return j;
}

Json Json::object() {
    Json j;
    j.kind_ = Kind::Object;
    return j;
}

Json Json::array() {
    Json j;
    j.kind_ = Kind::Array;
    return j;
}

Json& Json::add(std::string_view key, Json value) {
    members_.emplace_back(std::string(key), std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    members_.emplace_back(std::string(), std::move(value));
    return *this;
}

Json& Json::oneLine() {
    oneLine_ = true;
    return *this;
}

// Arrays of plain values (the settings' byte arrays) print on one line too.
bool Json::printsOnOneLine() const {
    if (oneLine_) return true;
    if (kind_ != Kind::Array) return false;
    for (const auto& m : members_)
        if (m.second.kind_ == Kind::Object || m.second.kind_ == Kind::Array) return false;
    return true;
}

std::string Json::print(int indent) const {
    std::string out;
    printTo(out, indent, false);
    return out;
}

void Json::printTo(std::string& out, int indent, bool flat) const {
    if (kind_ == Kind::Null) {
        out += "null";
        return;
    }
    if (kind_ == Kind::Scalar) {
        out += scalar_;
        return;
    }
    const bool object = kind_ == Kind::Object;
    out += object ? '{' : '[';
    if (!members_.empty()) {
        flat = flat || printsOnOneLine();
        const std::string inner = flat ? "" : "\n" + std::string(size_t(2 * (indent + 1)), ' ');
        for (size_t i = 0; i < members_.size(); ++i) {
            out += i == 0 ? "" : flat ? ", " : ",";
            out += inner;
            if (object) out += jsonString(members_[i].first) + ": ";
            members_[i].second.printTo(out, indent + 1, flat);
        }
        if (!flat) out += "\n" + std::string(size_t(2 * indent), ' ');
    }
    out += object ? '}' : ']';
}
