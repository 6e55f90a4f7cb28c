#pragma once
// Parses a document with expat and sums up what the tests look for in a picture.
#include <expat.h>

#include <map>
#include <string>

namespace xml_check {

struct Summary {
  bool wellFormed = false;
  std::string error;                    // parser message with the line, when not well-formed
  std::string root;                     // name of the root element
  std::map<std::string, int> elements;  // how many of each element
  int arrows = 0;                       // elements with a marker at their end
  std::string text;                     // all character data, in order
};

inline Summary parse(const std::string& document) {
  Summary s;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &s);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* sum = static_cast<Summary*>(data);
        if (sum->root.empty()) sum->root = name;
        ++sum->elements[name];
        for (int i = 0; attributes[i] != nullptr; i += 2) {
          if (std::string(attributes[i]) == "marker-end") ++sum->arrows;
        }
      },
      [](void*, const XML_Char*) {});
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    static_cast<Summary*>(data)->text.append(chars, static_cast<std::size_t>(length));
  });
  if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK) {
    s.wellFormed = true;
  } else {
    s.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return s;
}

}  // namespace xml_check
