#pragma once

#include "qivbillselect/comabi.h"

#include <QString>

// Reading Invoke arguments: each function accepts the value by itself or by reference
// (VT_BYREF, also a referenced VARIANT) and returns S_OK, DISP_E_TYPEMISMATCH for a
// type it does not take, or DISP_E_OVERFLOW for a number out of range. Nothing is
// copied or referenced: the results live as long as the argument.

namespace com {

/// VT_I2 or VT_I4.
HRESULT ArgumentToInt32(const VARIANT& argument, std::int32_t* value);
/// VT_I2, or VT_I4 within -32768..32767.
HRESULT ArgumentToInt16(const VARIANT& argument, std::int16_t* value);
/// VT_BOOL, or VT_I2/VT_I4 where any non-zero number is True.
HRESULT ArgumentToBool(const VARIANT& argument, VARIANT_BOOL* value);
/// VT_BSTR (a null BSTR is the empty string).
HRESULT ArgumentToBstr(const VARIANT& argument, BSTR* value);
/// VT_DISPATCH or VT_UNKNOWN; a null pointer stands for Nothing.
HRESULT ArgumentToUnknown(const VARIANT& argument, IUnknown** value);

/// Result VARIANTs that own what they hold.
void SetBstrResult(VARIANT* result, const QString& text);
void SetInt16Result(VARIANT* result, std::int16_t value);
void SetBoolResult(VARIANT* result, bool value);

} // namespace com
