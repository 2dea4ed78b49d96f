// The meaning of the screen shown, as JSON: which tab, mode, view and pop-up page, the selected
// row or answer, editing, the measurement, the markers with the values their read-outs show, the
// channel range and every settings field. Standard library and the header-only JSON library only,
// so any host can write it.
//
// Every key is always there, in a fixed order; a key that does not apply on the screen shown is
// null. Texts are the screen's own, with the padding of their boxes taken off; read-out values are
// numbers as the screen prints them (in their shortest form: "133.250" is 133.25), with their unit
// beside: {"value": -12.3, "unit": "dBmV"}.
#pragma once
#include <string>
#include <string_view>

#include "host/capture/json_value.h"

// The whole document.
JsonDoc screenState();
// The whole document printed, two-space indentation, ending in a newline.
std::string screenStateJson();
// A document of the screen state's keys (all of them or some) printed as screenStateJson prints:
// short records, such as a value with its unit, on one line.
std::string printState(const JsonDoc& doc);

// A screen text as the document names it: the tilde (a narrow space) read as a space, the micro
// sign (code 1) as "u", the capital delta (code 5) as "Delta", runs of blanks as one, the box
// padding at either end dropped.
std::string shownText(std::string_view text);

// Writes screenStateJson to `path`, which must end in ".json", through an OutputFile
// (host/capture/output_file.h): a failed write leaves an older file at `path` as it was. On
// failure, `error` says why and false is returned.
bool writeScreenState(const std::string& path, std::string& error);
