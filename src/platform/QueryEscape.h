// QueryEscape.h: the escaping of names and values in the query of a GET request.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Escapes UTF-8 text octet by octet: a space becomes "%20"; an octet below 0x20 or above 0x7E
// and each of ! " # $ % & ' + , / : ; < = > ? @ [ \ ] ^ ` { | } becomes "%" and two lower-case
// hexadecimal digits; letters, digits and - _ . ~ * ( ) stay as they are.
std::string EscapeQuery(std::string_view utf8);

}  // namespace platform
