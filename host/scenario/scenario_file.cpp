// The scenario file read with toml++, and every rule of its format checked with the place of the
// offending value: a key the format does not know, a value of the wrong type or out of its range,
// a required key missing, two keys that exclude each other. The checks go on past a fault and the
// one reported is the first in the file, so that fixing faults from the top shows them in order.
//
// toml++ is compiled here only, header only and without exceptions: the same code path on the
// desktop and in the browser.
#define TOML_HEADER_ONLY 1
// With exceptions off, toml::parse hands back a result that is either a table or an error, so it
// must be tested before its table is used, as readScenario does. The macros take effect only when
// they stand before the include.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "host/scenario/scenario.h"

namespace {

constexpr size_t kMaxTasks = 20;
constexpr size_t kMaxConditions = 8;
constexpr size_t kMaxNameChars = 60;
constexpr size_t kMaxDescriptionChars = 400;
constexpr size_t kMaxTaskChars = 120;
constexpr int kSweepMs = 500;  // the leakage detector sweeps once each 500 ms
// 1 << 20 is 1048576 bytes. The message in readScenarioFile spells this limit out as "1 MiB", so
// the two change together.
constexpr uintmax_t kMaxFileBytes = 1 << 20;

// Fifteen significant digits give back a decimal as the user typed it: 5.4 prints as "5.4" and
// 540.0 as "540", without the tail of digits that full precision would show.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Characters of a UTF-8 text (toml++ has checked the encoding).
size_t characters(std::string_view s) {
    size_t n = 0;
    // In UTF-8 each byte of a character after its first has the form 10xxxxxx, so counting the
    // other bytes counts characters: "µs" is the three bytes C2 B5 73 and gives 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool hasControl(std::string_view s) {
    // The bytes are taken as unsigned, because a signed char would make the bytes of a non-ASCII
    // character negative and thus less than 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A text of the file as a message quotes it: at most 40 bytes, cut before a character's end never.
std::string quote(std::string_view s) {
    if (s.size() <= 40) return "\"" + std::string(s) + "\"";
    // s[cut] is the first byte left out. While it continues a character, the cut moves back to
    // that character's first byte, which drops the character whole. With a two-byte character at
    // bytes 39 and 40, cut goes from 40 to 39 and 39 bytes are kept.
    size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + std::string(s.substr(0, cut)) + "...\"";
}

// The message on one line: control characters (a key or text may hold any) written as escapes.
std::string oneLine(std::string_view s) {
    std::string out;
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. A carriage return has no
    // short form here and comes out as \x0D.
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out += char(c);
    }
    return out;
}

// Names what the file holds where something else was expected. Text is quoted with its value, so
// that a number put in quotes by mistake is easy to spot; the other kinds are named by type.
std::string kindOf(const toml::node& n) {
    switch (n.type()) {
        case toml::node_type::string: return "text " + quote(n.as_string()->get());
        case toml::node_type::integer: return "a whole number";
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "true/false";
        case toml::node_type::array: return "an array";
        case toml::node_type::table: return "a table";
        case toml::node_type::date: return "a date";
        case toml::node_type::time: return "a time";
        case toml::node_type::date_time: return "a date and time";
        default: return "nothing";
    }
}

const toml::source_region& regionOf(const toml::node& n) { return n.source(); }

// Strictly earlier: two equal positions give false, which lets Faults::add keep the fault that was
// added first at one place.
bool before(const toml::source_position& a, const toml::source_position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The faults found, of which the first in the file is kept.
class Faults {
public:
    // Keeps one fault, the earliest by position, whatever order the checks run in. After a fault
    // at 9:1, one at 4:3 replaces it, and a second at 4:3 or one at 6:1 is dropped. Readers may
    // therefore take their keys in any convenient order.
    void add(const toml::source_region& at, std::string what) {
        toml::source_position p = at.begin;
        // A node without a known position counts as the start of the file, so the message still
        // has a valid line and column.
        if (!p) p = {1, 1};
        if (found_ && !before(p, where_)) return;
        found_ = true;
        where_ = p;
        what_ = std::move(what);
    }
    bool found() const { return found_; }
    // Has a meaning only once found() is true; before that the position and the text are empty.
    // The file name goes through oneLine too, since it may hold control characters.
    std::string line(const std::string& file) const {
        return oneLine(file + ":" + std::to_string(where_.line) + ":" + std::to_string(where_.column) + ": " + what_);
    }

private:
    bool found_ = false;
    toml::source_position where_{};
    std::string what_;
};

// A range of finite numbers and how a message gives it: "-60 to 0 dB", "more than 0, at most
// 540 m", "at least 0", "a finite number". nan and inf (TOML has both) are outside every range.
struct Range {
    // Ranges are written as brace lists in this order, such as {-60, 0, false, " dB"}, so the
    // order of the fields matters. An infinite bound means no limit on that side. loOpen leaves lo
    // itself out, as for a distance that must be more than 0.
    double lo, hi;
    bool loOpen = false;
    const char* unit = "";  // "" or " dB"
    // The test for a finite value comes first, so that an infinite value does not pass where the
    // bound is infinite as well.
    bool contains(double v) const { return std::isfinite(v) && (loOpen ? v > lo : v >= lo) && v <= hi; }
    // The first form that fits is used, so the infinite bounds are handled before either is
    // printed as a number. The "more than" form is reached only with a finite hi.
    std::string text() const {
        if (lo == -INFINITY) return "a finite number";
        if (hi == INFINITY) return "at least " + num(lo) + unit;
        if (loOpen) return "more than " + num(lo) + ", at most " + num(hi) + unit;
        return num(lo) + " to " + num(hi) + unit;
    }
};

// One table of the file: its keys checked against those the format allows there, and its values
// read with their checks. `path` names its keys in messages ("tdr" gives "tdr.unit"); `title`
// names the table itself ("[tdr]", "tasks[1]").
class Table {
public:
    // Building a Table already checks the keys, so each reader builds one before it reads values.
    // The Faults and the toml table are held by reference and must outlive it.
    Table(Faults& faults, const toml::table& t, std::string path, std::string title,
          std::initializer_list<const char*> allowed)
        : faults_(faults), t_(t), path_(std::move(path)), title_(std::move(title)) {
        // An unknown key is recorded and the loop goes on. A key 'units' under [tdr] gives
        // "unknown key 'units' in [tdr]; allowed: unit, reflections, noise_floor".
        for (auto&& [key, value] : t) {
            bool known = false;
            std::string list;
            for (const char* a : allowed) {
                known = known || key.str() == a;
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            if (!known)
                faults_.add(key.source(), "unknown key '" + std::string(key.str()) + "' " +
                                              (path_.empty() ? "at the top level" : "in " + title_) +
                                              "; allowed: " + list);
        }
    }

    // Gives nullptr for an absent key. Callers use that to tell a key that is not there from one
    // with a wrong value.
    const toml::node* get(const char* key) const { return t_.get(key); }
    // The place of the key itself rather than of its value, for faults about the key being there
    // at all. An absent key gives the table's place.
    const toml::source_region& keyAt(const char* key) const {
        const auto it = t_.find(key);
        return it != t_.end() ? it->first.source() : t_.source();
    }
    std::string name(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    const std::string& path() const { return path_; }
    const toml::table& table() const { return t_; }

    void fault(const toml::source_region& at, std::string what) { faults_.add(at, std::move(what)); }
    // Records the fault and returns nothing; the readers below pair it with their own result in
    // one statement, as in "return wrongType(...), false".
    void wrongType(const char* key, const toml::node& n, const char* expected) {
        fault(regionOf(n), name(key) + " is " + kindOf(n) + "; expected " + expected);
    }
    // A required key that is not there: the table's header (or its opening brace) is the place.
    void missing(const char* key) {
        fault(t_.source(), (path_.empty() ? std::string("the scenario") : title_) + " has no '" + key + "'");
    }

    // A number, integer or float. False when absent (then `required` reports it) or wrong.
    bool number(const char* key, double& out, const Range& range, bool required = false) {
        const toml::node* n = get(key);
        if (!n) {
            if (required) missing(key);
            return false;
        }
        // `out` is written before the range is checked, so after false it may hold a refused
        // number. When the key is absent or of the wrong type it keeps its old value, which is how
        // defaults set by the caller survive.
        if (auto i = n->as_integer()) out = double(i->get());
        else if (auto f = n->as_floating_point()) out = f->get();
        else return wrongType(key, *n, "a number"), false;
        if (!range.contains(out)) {
            // For example noise_floor = -80 gives "tdr.noise_floor is -80 dB; allowed: -70 to -10
            // dB".
            fault(regionOf(*n), name(key) + " is " + num(out) + range.unit + "; allowed: " + range.text());
            return false;
        }
        return true;
    }

    // A whole number (an integer, or a float without a fraction) within the range.
    bool whole(const char* key, long long& out, const Range& range, bool required = false) {
        const toml::node* n = get(key);
        double v = 0;
        // Checked here as well as in number(), so that the message asks for a whole number and not
        // just a number.
        if (n && !n->is_number()) return wrongType(key, *n, "a whole number"), false;
        if (n && n->is_floating_point()) {
            v = n->as_floating_point()->get();
            // nan and the infinities skip this test and are refused by the range check in number()
            // below.
            if (std::isfinite(v) && v != std::floor(v)) {
                fault(regionOf(*n), name(key) + " is " + num(v) + "; expected a whole number");
                return false;
            }
        }
        // number() also reports a required key that is absent. Once it returns true, n is not null
        // and the value lies in the range.
        if (!number(key, v, range, required)) return false;
        // An integer is taken from the node again, since a double holds whole numbers exactly only
        // up to 2^53. A float such as 300.0 is converted after its range check, so the cast gets a
        // bounded value.
        out = n->is_integer() ? n->as_integer()->get() : (long long)v;
        return true;
    }

    // Checks only the type; the length and the characters are left to the overload below or to the
    // caller. An absent optional key leaves `out` as it was.
    bool text(const char* key, std::string& out, bool required = false) {
        const toml::node* n = get(key);
        if (!n) {
            if (required) missing(key);
            return false;
        }
        if (!n->is_string()) return wrongType(key, *n, "text"), false;
        out = n->as_string()->get();
        return true;
    }

    // Text of minChars..maxChars characters; `oneLineOnly` refuses line breaks and other control
    // characters (a name or task is shown on one line).
    bool text(const char* key, std::string& out, size_t minChars, size_t maxChars, bool oneLineOnly, bool required) {
        if (!text(key, out, required)) return false;
        // The limits count characters, not bytes, so a name in a non-Latin script may be as long
        // as one in plain ASCII.
        const size_t chars = characters(out);
        if (chars < minChars || chars > maxChars) {
            // The key is known to exist here, because text() above returned true. A minimum of 0
            // is worded "at most 400", any other "1 to 60".
            fault(regionOf(*get(key)), name(key) + " has " + std::to_string(chars) + " characters; allowed: " +
                                           (minChars ? std::to_string(minChars) + " to " : "at most ") +
                                           std::to_string(maxChars));
            return false;
        }
        if (oneLineOnly && hasControl(out)) {
            fault(regionOf(*get(key)), name(key) + " holds a line break or control character; allowed: one line");
            return false;
        }
        return true;
    }

    // One of the words given; false when absent or another. `choices` as a message lists them.
    bool word(const char* key, std::string& out, std::initializer_list<const char*> words, const char* choices) {
        // The comparison is exact, with case: "f1" is refused where "F1" is allowed. `out` then
        // still holds the refused word, so callers go by the result.
        if (!text(key, out)) return false;
        for (const char* w : words)
            if (out == w) return true;
        fault(regionOf(*get(key)), name(key) + " is " + quote(out) + "; allowed: " + choices);
        return false;
    }

    // A number, or the text "none" (then `none` is set and true returned).
    bool numberOrNone(const char* key, double& out, bool& none, const Range& range) {
        const toml::node* n = get(key);
        // Cleared first, so that the flag is true only after the text "none" was read, whatever it
        // held before. `out` is not touched in that case.
        none = false;
        if (!n) return false;
        if (auto s = n->as_string()) {
            if (s->get() == "none") return none = true;
            fault(regionOf(*n), name(key) + " is " + quote(s->get()) + "; allowed: a number or \"none\"");
            return false;
        }
        if (!n->is_number()) return wrongType(key, *n, "a number or \"none\""), false;
        // The node is a number by now, so number() can fail only on the range.
        return number(key, out, range);
    }

    bool boolean(const char* key, bool& out) {
        const toml::node* n = get(key);
        if (!n) return false;
        if (!n->is_boolean()) return wrongType(key, *n, "true or false"), false;
        out = n->as_boolean()->get();
        return true;
    }

    // A table under `key` ("[tdr]"); nullptr when absent or not a table.
    const toml::table* subTable(const char* key) {
        const toml::node* n = get(key);
        if (!n) return nullptr;
        if (!n->is_table()) return wrongType(key, *n, "a table"), nullptr;
        return n->as_table();
    }

    // An array of tables under `key` with at most `max` entries (`min` at least); every entry
    // that is a table goes to `each` with its index. False when absent or not an array.
    template <typename Each>
    bool tables(const char* key, size_t min, size_t max, Each each) {
        const toml::node* n = get(key);
        if (!n) return false;
        const toml::array* a = n->as_array();
        if (!a) return wrongType(key, *n, "an array of tables"), false;
        const std::string allowed = min ? std::to_string(min) + " to " + std::to_string(max)
                                        : "at most " + std::to_string(max);
        // Too many entries are reported at the first one over the limit, too few at the array
        // itself. With max 8 and ten entries, the place is that of entry [8].
        if (a->size() < min || a->size() > max)
            fault(a->size() > max ? regionOf((*a)[max]) : regionOf(*a),
                  name(key) + " has " + std::to_string(a->size()) + " entries; allowed: " + allowed);
        // Entries past max are not passed on, so the index given to `each` stays below max. The
        // plant readers index their arrays with it and rely on that, even when the count is
        // already a fault.
        for (size_t i = 0; i < a->size() && i < max; ++i) {
            // The place name grows with the nesting: a condition inside a task is named
            // "tasks[0].when[1]", counting from 0.
            const std::string at = name(key) + "[" + std::to_string(i) + "]";
            if (const toml::table* t = (*a)[i].as_table()) each(i, *t, at);
            else fault(regionOf((*a)[i]), at + " is " + kindOf((*a)[i]) + "; expected a table");
        }
        return a->size() >= min && a->size() <= max;
    }

    // Of two keys that exclude each other, the later in the file as the place.
    const toml::source_region& laterKey(const char* a, const char* b) const {
        return before(keyAt(a).begin, keyAt(b).begin) ? keyAt(b) : keyAt(a);
    }

private:
    Faults& faults_;
    const toml::table& t_;
    std::string path_, title_;
};

// The distance limits of the TDR and the CPD, one for each unit.
Range distanceRange(bool feet, double maxMetres, double maxFeet) {
    return feet ? Range{0, maxFeet, true, " ft"} : Range{0, maxMetres, true, " m"};
}

bool readUnit(Table& t) {
    std::string unit;
    // False, so metres, when the unit is absent. A wrong word gives false too, but has been
    // recorded as a fault, so the scenario is refused anyway.
    return t.word("unit", unit, {"m", "ft"}, "\"m\" or \"ft\"") && unit == "ft";
}

void readTdr(Faults& faults, const toml::table& src, TdrPlant& tdr) {
    Table t(faults, src, "tdr", "[tdr]", {"unit", "reflections", "noise_floor"});
    // The unit is read before the distances because it chooses both their limit and the unit in
    // the message: at most 540 m or 1770 ft.
    const bool feet = readUnit(t);
    const Range distance = distanceRange(feet, 540, 1770);
    // Set by the key alone, so an empty list counts as given, which differs from leaving the key
    // out.
    if (t.get("reflections")) tdr.reflectionsSet = true;
    t.tables("reflections", 0, kMaxPlantReflections, [&](size_t i, const toml::table& e, const std::string& at) {
        Table r(faults, e, at, at, {"distance", "size"});
        r.number("distance", tdr.reflectionAt[i].value, distance, true);
        tdr.reflectionAt[i].feet = feet;
        r.number("size", tdr.reflectionDb[i], {-60, 0, false, " dB"}, true);
        // Written anew at each entry, so it ends at the last table's index plus one: three
        // reflections give 3.
        tdr.reflectionCount = int(i + 1);
    });
    tdr.noiseFloorSet = t.number("noise_floor", tdr.noiseFloorDb, {-70, -10, false, " dB"});
}

void readLeakage(Faults& faults, const toml::table& src, LeakagePlant& leak) {
    Table t(faults, src, "leakage", "[leakage]", {"level", "found_on", "on_ms", "off_ms"});
    // "none" counts as a level that was set: levelSet becomes true, `none` is true and the number
    // is left alone.
    leak.levelSet = t.numberOrNone("level", leak.levelDbmvPerM, leak.none, {-80, 0, false, " dBmV/m"});
    std::string on;
    if (t.word("found_on", on, {"F1", "F2", "both"}, "\"F1\", \"F2\" or \"both\""))
        leak.foundOn = on == "F1" ? LeakFrequency::F1 : on == "F2" ? LeakFrequency::F2 : LeakFrequency::Both;
    long long ms[2] = {0, 0};
    const char* keys[2] = {"on_ms", "off_ms"};
    // Stays true only if both durations are present, in range and whole multiples of a sweep; an
    // absent key makes whole() return false as well.
    bool ok = true;
    for (int k = 0; k < 2; ++k) {
        if (!t.whole(keys[k], ms[k], {500, 600000, false, " ms"})) {
            ok = false;
            continue;
        }
        // The plant counts in sweeps, so a duration has to divide evenly: 1500 ms is 3 sweeps,
        // while 1200 ms is refused instead of being rounded.
        if (ms[k] % kSweepMs) {
            t.fault(regionOf(*t.get(keys[k])), t.name(keys[k]) + " is " + std::to_string(ms[k]) +
                                                   " ms; allowed: multiples of 500 ms");
            ok = false;
        }
    }
    // Looks at whether the keys are there, not whether their values are valid, so a wrong on_ms
    // beside a good off_ms is not also reported as lacking its partner.
    const bool hasOn = t.get("on_ms"), hasOff = t.get("off_ms");
    if (hasOn != hasOff) {
        const char* given = hasOn ? "on_ms" : "off_ms";
        t.fault(t.keyAt(given), std::string("[leakage] has '") + given + "' without '" + (hasOn ? "off_ms" : "on_ms") +
                                    "'; give both or neither");
    } else if (hasOn && ok) {
        leak.onSweeps = int(ms[0] / kSweepMs);
        leak.offSweeps = int(ms[1] / kSweepMs);
    }
}

void readCpd(Faults& faults, const toml::table& src, CpdPlant& cpd) {
    Table t(faults, src, "cpd", "[cpd]", {"delay", "distance", "unit", "level"});
    const bool feet = readUnit(t);
    if (t.get("delay") && t.get("distance"))
        t.fault(t.laterKey("delay", "distance"), "[cpd] has both 'delay' and 'distance'; give one");
    bool none = false;
    // Either form of 'delay' leaves one state: a number gives delaySet without none, and "none"
    // gives none without delaySet.
    if (t.numberOrNone("delay", cpd.delayUs, none, {0, 25, true, " µs"})) {
        cpd.none = none;
        cpd.delaySet = !none;
    }
    if (t.number("distance", cpd.distance.value, distanceRange(feet, 3370, 11060))) {
        cpd.distance.feet = feet;
        // A distance is another way to give the delay, so it sets delaySet too; atDistance tells
        // that the value is in cpd.distance and not in delayUs.
        cpd.delaySet = cpd.atDistance = true;
    }
    cpd.levelSet = t.number("level", cpd.levelDb, {-60, 0, false, " dB"});
}

const Range kFrequency{0, 100, false, " MHz"};
const Range kReturnLevel{-40, 60, false, " dBmV"};

void readReturn(Faults& faults, const toml::table& src, ReturnPlant& ret) {
    Table t(faults, src, "return", "[return]", {"carriers", "ingress", "noise_band"});
    if (t.get("carriers")) ret.carriersSet = true;
    t.tables("carriers", 0, kMaxPlantCarriers, [&](size_t i, const toml::table& e, const std::string& at) {
        Table c(faults, e, at, at, {"centre", "level", "width"});
        ReturnCarrier& carrier = ret.carrier[i];
        c.number("centre", carrier.centreMHz, kFrequency, true);
        c.number("level", carrier.levelDbmv, kReturnLevel, true);
        // The default comes before the read, because number() leaves the value alone when 'width'
        // is absent.
        carrier.widthMHz = 5.4;
        c.number("width", carrier.widthMHz, {0.2, 10, false, " MHz"});
        ret.carrierCount = int(i + 1);
    });
    if (const toml::table* in = t.subTable("ingress")) {
        Table i(faults, *in, "return.ingress", "[return.ingress]", {"centre", "level"});
        // Each value is read into its own flag before they are combined. Joining the calls with &&
        // would skip the second check after a fault in the first.
        const bool centre = i.number("centre", ret.ingressMHz, kFrequency, true);
        const bool level = i.number("level", ret.ingressDbmv, kReturnLevel, true);
        ret.ingressSet = centre && level;
    }
    if (const toml::table* band = t.subTable("noise_band")) {
        Table b(faults, *band, "return.noise_band", "[return.noise_band]", {"from", "to", "level"});
        const bool from = b.number("from", ret.noiseFromMHz, kFrequency, true);
        const bool to = b.number("to", ret.noiseToMHz, kFrequency, true);
        const bool level = b.number("level", ret.noiseDbmv, kReturnLevel, true);
        // Compared only when both ends were read correctly, so a refused value does not cause a
        // second fault. Equal ends are refused as well: 20 to 20 is a fault, 15 to 30 is not.
        if (from && to && ret.noiseFromMHz >= ret.noiseToMHz)
            b.fault(regionOf(*b.get("from")), b.name("from") + " is " + num(ret.noiseFromMHz) +
                                                  " MHz; allowed: below to (" + num(ret.noiseToMHz) + " MHz)");
        ret.noiseBandSet = from && to && level;
    }
}

void readForward(Faults& faults, const toml::table& src, ForwardPlant& fwd) {
    Table t(faults, src, "forward", "[forward]", {"tilt", "channels"});
    t.number("tilt", fwd.tiltDb, {-20, 20, false, " dB"});
    // Where each centre was first listed, to name it when one comes again.
    std::vector<std::string> firstAt(1001);
    t.tables("channels", 0, kMaxPlantChannels, [&](size_t i, const toml::table& e, const std::string& at) {
        Table c(faults, e, at, at, {"centre", "offset", "missing"});
        ForwardChannelChange& change = fwd.change[i];
        long long centre = 0;
        // Success means 1 to 1000, so the centre can index firstAt, which has 1001 entries with
        // entry 0 unused. A refused centre must not reach that lookup.
        if (c.whole("centre", centre, {1, 1000, false, " MHz"}, true)) {
            change.centreMHz = int(centre);
            if (!firstAt[centre].empty())
                c.fault(regionOf(*c.get("centre")), c.name("centre") + " " + std::to_string(centre) +
                                                        " MHz is listed twice (first as " + firstAt[centre] + ")");
            else
                firstAt[centre] = at;
        }
        c.number("offset", change.offsetDb, {-40, 20, false, " dB"});
        c.boolean("missing", change.missing);
        // An entry has to change something: {centre = 300, missing = false} is a fault. If
        // 'missing' has the wrong type, boolean() has already reported it, and the last test keeps
        // this message from being added.
        if (!c.get("offset") && !change.missing && (!c.get("missing") || c.get("missing")->is_boolean()))
            c.fault(e.source(), at + " has neither 'offset' nor 'missing = true'");
        fwd.changeCount = int(i + 1);
    });
}

// A value to compare with: text, a number or true/false.
bool readIs(Table& w, ExpectedValue& expected) {
    // Called only when 'is' is present, so n is not null. The value keeps its TOML type, so 5 is
    // stored as an integer and 5.0 as a float.
    const toml::node* n = w.get("is");
    if (auto s = n->as_string()) expected.value = s->get();
    else if (auto i = n->as_integer()) expected.value = i->get();
    else if (auto b = n->as_boolean()) expected.value = b->get();
    else if (auto f = n->as_floating_point()) {
        if (!std::isfinite(f->get())) {
            w.fault(regionOf(*n), w.name("is") + " is " + num(f->get()) + "; expected a finite number");
            return false;
        }
        expected.value = f->get();
    } else
        return w.wrongType("is", *n, "text, a number or true/false"), false;
    return true;
}

// No limits, yet nan and the infinities are still refused, because Range::contains asks for a
// finite number.
const Range kAnyNumber{-INFINITY, INFINITY, false, ""};

void readCondition(Faults& faults, const toml::table& src, const std::string& at, TaskCondition& c) {
    Table w(faults, src, at, at, {"path", "is", "within", "from", "to"});
    std::string path, why;
    // parseStatePath fills c.path, or on failure gives the reason in `why`, which becomes the
    // message after the key's name.
    if (w.text("path", path, true) && !parseStatePath(path, c.path, why))
        w.fault(regionOf(*w.get("path")), w.name("path") + ": " + why);
    const bool is = w.get("is"), from = w.get("from"), to = w.get("to"), within = w.get("within");
    // A condition is either a value or a range. When both ends are given beside 'is', the message
    // names 'from'.
    if (is && (from || to)) {
        w.fault(w.laterKey("is", from ? "from" : "to"), at + " has both 'is' and '" + (from ? "from" : "to") +
                                                              "'; give one");
    } else if (!is && !from && !to) {
        w.fault(src.source(), at + " has no 'is', 'from' or 'to'");
    }
    // 'within' is checked only after 'is' was read correctly, since the tolerance has a meaning
    // only beside a number. A faulty 'is' leaves 'within' without a message of its own.
    if (is && readIs(w, c.expected) && within) {
        if (!c.expected.value.is_number())
            w.fault(w.keyAt("within"), w.name("within") + " needs a number in 'is', not " + kindOf(*w.get("is")));
        else
            w.number("within", c.expected.tolerance, {0, INFINITY, false, ""});
    } else if (within && !is) {
        w.fault(w.keyAt("within"), w.name("within") + " needs a number in 'is'");
    }
    c.range = !is && (from || to);
    // The flags are true only for ends that are present and valid, so an end left out stays open.
    // The ends are read even beside 'is', so that their types are checked too.
    c.hasFrom = w.number("from", c.from, kAnyNumber);
    c.hasTo = w.number("to", c.to, kAnyNumber);
    // Equal ends are allowed, unlike in the noise band: from 5 to 5 accepts exactly 5.
    if (c.hasFrom && c.hasTo && c.from > c.to)
        w.fault(regionOf(*w.get("from")), w.name("from") + " is " + num(c.from) + "; allowed: at most to (" +
                                              num(c.to) + ")");
}

void readTask(Faults& faults, const toml::table& src, const std::string& at, ScenarioTask& task) {
    Table t(faults, src, at, at, {"text", "time_limit", "when"});
    t.text("text", task.text, 1, kMaxTaskChars, true, true);
    double seconds = 0;
    // Rounded to the nearest millisecond: 2.5 s gives 2500, and 1.2346 s gives 1235 where a plain
    // cast would give 1234. Without the key the limit keeps its negative default, which means
    // none.
    if (t.number("time_limit", seconds, {1, 86400, false, " s"})) task.timeLimitMs = std::llround(seconds * 1000);
    // tables() returns false for an absent key without recording a fault, so the required key is
    // reported here.
    if (!t.get("when")) t.missing("when");
    t.tables("when", 1, kMaxConditions, [&](size_t, const toml::table& e, const std::string& cat) {
        // The new element is filled before the next one is added. The reference from back() must
        // not be kept longer, as a growing vector may move its elements.
        task.when.emplace_back();
        readCondition(faults, e, cat, task.when.back());
    });
}

void readTop(Faults& faults, const toml::table& root, Scenario& sc) {
    Table t(faults, root, "", "", {"name", "description", "tdr", "leakage", "cpd", "return", "forward", "tasks"});
    t.text("name", sc.name, 1, kMaxNameChars, true, true);
    t.text("description", sc.description, 0, kMaxDescriptionChars, false, false);
    // An absent table leaves that part of the plant at its defaults, so a scenario lists only what
    // it changes.
    if (const toml::table* s = t.subTable("tdr")) readTdr(faults, *s, sc.plant.tdr);
    if (const toml::table* s = t.subTable("leakage")) readLeakage(faults, *s, sc.plant.leakage);
    if (const toml::table* s = t.subTable("cpd")) readCpd(faults, *s, sc.plant.cpd);
    if (const toml::table* s = t.subTable("return")) readReturn(faults, *s, sc.plant.returnPath);
    if (const toml::table* s = t.subTable("forward")) readForward(faults, *s, sc.plant.forward);
    t.tables("tasks", 0, kMaxTasks, [&](size_t, const toml::table& e, const std::string& at) {
        sc.tasks.emplace_back();
        readTask(faults, e, at, sc.tasks.back());
    });
}

}  // namespace

bool readScenario(std::string_view text, const std::string& file, Scenario& scenario, std::string& error) {
    // Everything is read into a local scenario and moved out at the end, so on error the caller's
    // scenario stays as it was.
    Scenario sc;
    sc.file = file;
    toml::parse_result parsed = toml::parse(text, std::string_view(file));
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        // A syntax error goes through Faults as well, to get the same FILE:LINE:COLUMN form and
        // escapes as the other faults. No format checks run then, as there is no table to check.
        Faults syntax;
        syntax.add(e.source(), std::string(e.description()));
        error = syntax.line(file);
        return false;
    }
    Faults faults;
    readTop(faults, parsed.table(), sc);
    if (faults.found()) {
        error = faults.line(file);
        return false;
    }
    // `error` is not touched on success, so callers go by the result and not by whether the text
    // is empty.
    scenario = std::move(sc);
    return true;
}

bool readScenarioFile(const std::string& path, Scenario& scenario, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code forms report a failure through ec instead of throwing, so it can become part
    // of the message.
    const fs::file_status st = fs::status(path, ec);
    // Empty as long as nothing has gone wrong; the first reason found is kept and the later steps
    // are skipped.
    std::string why;
    if (ec) why = ec.message();
    else if (!fs::is_regular_file(st)) why = fs::is_directory(st) ? "a folder" : "not an ordinary file";
    else if (fs::file_size(path, ec) > kMaxFileBytes && !ec) why = "larger than 1 MiB";
    std::string text;
    if (why.empty()) {
        // Binary mode keeps the bytes as they are in the file, without translating line ends, for
        // the parser to judge.
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            why = "cannot be opened";
        } else {
            // istreambuf_iterator copies raw bytes, white space included, which formatted reading
            // would skip.
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) why = "read error";
        }
    }
    if (!why.empty()) {
        // A file that cannot be read has no position to give, so the line and column are left out.
        error = oneLine(path + ": cannot read: " + why);
        return false;
    }
    return readScenario(text, path, scenario, error);
}
