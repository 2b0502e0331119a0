#include "win32/accessibility.h"

#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

#include "win32/com.h"
#include "win32/system_library.h"
#include "win32/tform1.h"
#include "window/form_description.h"

namespace {

using win::ComPtr;
using win::ComScope;

void SetText(IAccPropServices* services, HWND control, const MSAAPROPID& property,
             std::u16string_view text, DWORD item = CHILDID_SELF) {
  if (text.empty()) return;
  const std::wstring wide = win::Wide(text);
  services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), item, property, wide.c_str());
}

std::u16string Read(IAccessible* object,
                    HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long item) {
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = item;
  BSTR text = nullptr;
  std::u16string result;
  if (SUCCEEDED((object->*get)(self, &text)) && text != nullptr) {
    result = win::Utf16(std::wstring_view(text, ::SysStringLen(text)));
    ::SysFreeString(text);
  }
  return result;
}

}  // namespace

std::vector<Annotation> Annotations(const TForm1& form) {
  std::vector<Annotation> annotations;
  long tab = 0;
  for (const form::Component& c : form::Components()) {
    // The tab shows «Часть N» alone; the tab control's items are its pages'
    // tabs in the pages' order.
    if (c.kind == form::Kind::kPage && !c.accessible_description.empty()) {
      annotations.push_back({form.Control(c.container), u"", c.accessible_description, ++tab});
    }
    std::u16string_view description = c.accessible_description;
    // A radio button tells the heading of its set, which the description
    // gives to the (hidden) radio group of its container.
    if (description.empty() && c.kind == form::Kind::kRadioButton) {
      for (const form::Component& group : form::Components()) {
        if (group.kind == form::Kind::kRadioGroup && group.container == c.container) {
          description = group.accessible_name;
        }
      }
    }
    if (c.accessible_name.empty() && description.empty()) continue;
    annotations.push_back({form.Control(c.name), c.accessible_name, description});
  }
  return annotations;
}

void Annotate(const TForm1& form) {
  ComScope com;
  ComPtr<IAccPropServices> services;
  if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(services.out())))) {
    return;
  }
  for (const Annotation& annotation : Annotations(form)) {
    const auto item = static_cast<DWORD>(annotation.item);
    SetText(services.operator->(), annotation.control, PROPID_ACC_NAME, annotation.name, item);
    SetText(services.operator->(), annotation.control, PROPID_ACC_DESCRIPTION,
            annotation.description, item);
  }
}

AccessibleText ReadAccessibleText(HWND control, long item) {
  ComScope com;
  ComPtr<IAccessible> object;
  AccessibleText text;
  if (FAILED(win::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible,
                                             reinterpret_cast<void**>(object.out())))) {
    return text;
  }
  text.name = Read(object.operator->(), &IAccessible::get_accName, item);
  text.description = Read(object.operator->(), &IAccessible::get_accDescription, item);
  return text;
}
