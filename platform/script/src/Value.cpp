#include "torve/script/Value.h"

namespace torve::script {

namespace {
thread_local std::size_t storageMade = 0;
}  // namespace

std::size_t Value::StorageMade() {
  return storageMade;
}

const std::string& Value::Text() const {
  static const std::string kEmpty;
  return text_ ? *text_ : kEmpty;
}

Value Value::Null() {
  Value v;
  v.type_ = VarType::Null;
  return v;
}

Value Value::Integer(std::int16_t n) {
  Value v;
  v.type_ = VarType::Integer;
  v.whole_ = n;
  return v;
}

Value Value::Long(std::int32_t n) {
  Value v;
  v.type_ = VarType::Long;
  v.whole_ = n;
  return v;
}

Value Value::Single(float x) {
  Value v;
  v.type_ = VarType::Single;
  v.real_ = x;
  return v;
}

Value Value::Double(double x) {
  Value v;
  v.type_ = VarType::Double;
  v.real_ = x;
  return v;
}

Value Value::Date(double days) {
  Value v;
  v.type_ = VarType::Date;
  v.real_ = days;
  return v;
}

Value Value::Boolean(bool b) {
  Value v;
  v.type_ = VarType::Boolean;
  v.whole_ = b ? -1 : 0;
  return v;
}

Value Value::String(std::string bytes) {
  Value v;
  v.type_ = VarType::String;
  storageMade += bytes.size();
  v.text_ = std::make_shared<const std::string>(std::move(bytes));
  return v;
}

Value Value::Array(ArrayData data) {
  Value v;
  v.type_ = VarType::Array;
  storageMade += data.elements.size() * sizeof(Value);
  v.array_ = std::make_shared<ArrayData>(std::move(data));
  return v;
}

bool Value::IsNumeric() const {
  switch (type_) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return true;
    default:
      return false;
  }
}

double Value::Number() const {
  switch (type_) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
      return whole_;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return real_;
    default:
      return 0.0;
  }
}

ArrayData& Value::MutableElements() {
  if (array_.use_count() > 1) {
    storageMade += array_->elements.size() * sizeof(Value);
    array_ = std::make_shared<ArrayData>(*array_);
  }
  return *array_;
}

const char* TypeName(const Value& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::Integer:
      return "Integer";
    case VarType::Long:
      return "Long";
    case VarType::Single:
      return "Single";
    case VarType::Double:
      return "Double";
    case VarType::Date:
      return "Date";
    case VarType::String:
      return "String";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Array:
      return "Variant()";
  }
  return "Unknown";
}

}  // namespace torve::script
