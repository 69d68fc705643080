// The XML library's errors: the fixed message of each kind with its arguments filled in, and
// one description per kind.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/SimpleXML.h"

namespace vc {

namespace {

// Each kind has a fixed template, and "%s" marks where XmlErrorMessage inserts arguments. Kind 6
// takes three arguments: attribute, element and allowed values.
const char* MessageTemplate(TXmlErrorKind kind) {
  switch (kind) {
    case TXmlErrorKind::SSimpleXmlError1:
      return "Ошибка получения элемента списка: индекс выходит за пределы";
    case TXmlErrorKind::SSimpleXmlError2:
      return "Не завершено определение элемента";
    case TXmlErrorKind::SSimpleXmlError3:
      return "Некорретный символ в имени элемента";
    case TXmlErrorKind::SSimpleXmlError4:
      return "Ошибка чтения двоичного XML: некорректный тип узла";
    case TXmlErrorKind::SSimpleXmlError5:
      return "Ошибка записи двоичного XML: некорректный тип узла";
    case TXmlErrorKind::SSimpleXmlError6:
      return "Неверное значение атрибута \"%s\" элемента \"%s\".\r\nДопустимые значения:\r\n%s";
    case TXmlErrorKind::SSimpleXmlError7:
      return "Не найден атрибут \"%s\"";
    case TXmlErrorKind::SSimpleXmlError8:
      return "Не задан атрибут \"%s\"";
    case TXmlErrorKind::SSimpleXmlError9:
      return "Данная возможность не поддерживается SimpleXML";
    case TXmlErrorKind::SSimpleXmlError10:
      return "Ошибка: не найден дочерний элемент \"%s\".";
    case TXmlErrorKind::SSimpleXmlError11:
      return "Имя должно начинаться с буквы или \"_\"";
    case TXmlErrorKind::SSimpleXmlError12:
      return "Ожидается число";
    case TXmlErrorKind::SSimpleXmlError13:
      return "Ожидается шестнадцатеричное число";
    case TXmlErrorKind::SSimpleXmlError14:
      return "Ожидается \"#\" или имя упрамляющего символа";
    case TXmlErrorKind::SSimpleXmlError15:
      return "Некорректное имя управляющего символа";
    case TXmlErrorKind::SSimpleXmlError16:
    // Four kinds share one template with a single placeholder, so their messages differ only in
    // the argument passed.
    case TXmlErrorKind::SSimpleXmlError17:
    case TXmlErrorKind::SSimpleXmlError19:
    case TXmlErrorKind::SSimpleXmlError22:
      return "Ожидается \"%s\"";
    case TXmlErrorKind::SSimpleXmlError18:
      return "Символ \"<\" не может использоваться в значениях атрибутов";
    case TXmlErrorKind::SSimpleXmlError20:
      return "Ожидается значение атрибута";
    case TXmlErrorKind::SSimpleXmlError21:
      return "Ожидается строковая константа";
    case TXmlErrorKind::SSimpleXmlError23:
      return "Ошибка чтения данных.";
    case TXmlErrorKind::SSimpleXmlError24:
      return "Ошибка чтения значения: некорректный тип.";
    case TXmlErrorKind::SSimpleXmlError25:
      return "Ошибка записи значения: некорректный тип.";
  }
  // A kind value outside the listed cases gives an empty template, and then an empty message.
  return "";
}

}  // namespace

// Each "%s" is replaced, left to right, by the next argument. A "%s" with no argument left is
// dropped. Unused arguments are ignored. A "%" not followed by "s" is copied unchanged. Example:
// kind 7 with "id" gives the template with "id" between its quotes.
std::string XmlErrorMessage(TXmlErrorKind kind, std::initializer_list<std::string_view> args) {
  std::string_view tmpl = MessageTemplate(kind);
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

// One English description per kind, independent of the message templates. Values outside the cases
// give the generic "XML error".
std::string_view XmlErrorDescription(TXmlErrorKind kind) {
  switch (kind) {
    case TXmlErrorKind::SSimpleXmlError1:
      return "list index out of range";
    case TXmlErrorKind::SSimpleXmlError2:
      return "the text ends after an element name";
    case TXmlErrorKind::SSimpleXmlError3:
      return "bad character after an element name";
    case TXmlErrorKind::SSimpleXmlError4:
      return "bad node type in binary XML";
    case TXmlErrorKind::SSimpleXmlError5:
      return "a node of this type cannot be written as binary XML";
    case TXmlErrorKind::SSimpleXmlError6:
      return "attribute value not allowed";
    case TXmlErrorKind::SSimpleXmlError7:
      return "attribute not found";
    case TXmlErrorKind::SSimpleXmlError8:
      return "required attribute missing";
    case TXmlErrorKind::SSimpleXmlError9:
      return "not supported (nesting too deep, or text that cannot be written as XML)";
    case TXmlErrorKind::SSimpleXmlError10:
      return "required child element missing";
    case TXmlErrorKind::SSimpleXmlError11:
      return "a name must start with a letter or \"_\"";
    case TXmlErrorKind::SSimpleXmlError12:
      return "bad decimal character reference";
    case TXmlErrorKind::SSimpleXmlError13:
      return "bad hexadecimal character reference";
    case TXmlErrorKind::SSimpleXmlError14:
      return "\"#\" or an entity name expected after \"&\"";
    case TXmlErrorKind::SSimpleXmlError15:
      return "unknown entity name";
    case TXmlErrorKind::SSimpleXmlError16:
      return "a required character is missing";
    case TXmlErrorKind::SSimpleXmlError17:
      return "a required text is missing (an unclosed or mismatched tag)";
    case TXmlErrorKind::SSimpleXmlError18:
      return "\"<\" in an attribute value";
    case TXmlErrorKind::SSimpleXmlError19:
      return "attribute value not closed";
    case TXmlErrorKind::SSimpleXmlError20:
      return "attribute value expected";
    case TXmlErrorKind::SSimpleXmlError21:
      return "attribute value must start with a quote";
    case TXmlErrorKind::SSimpleXmlError22:
      return "the text ends before a closing mark";
    case TXmlErrorKind::SSimpleXmlError23:
      return "binary XML ends too early";
    case TXmlErrorKind::SSimpleXmlError24:
      return "bad value type in binary XML";
    case TXmlErrorKind::SSimpleXmlError25:
      return "a value of this type cannot be written as binary XML";
  }
  return "XML error";
}

std::string DescribeXmlError(const EXmlError& error) {
  // A line position takes precedence over a byte offset. Example: a binary read that stops at byte
  // 12 yields "binary XML ends too early at offset 12". With neither set, the description stands
  // alone.
  std::string text(XmlErrorDescription(error.Kind));
  if (error.Line >= 0)
    text += " at line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column);
  else if (error.Offset >= 0)
    text += " at offset " + std::to_string(error.Offset);
  return text;
}

}  // namespace vc
