// A check box whose click checks it and unchecks the other radio buttons of its parent.
#pragma once

#include "gui/CheckBox.h"

namespace GUI {

class RadioButton : public CheckBox {
    CORE_DECLARE_CLASS(GUI::RadioButton)

public:
    RadioButton();

    void OnClick() override;
    void SetChecked(bool checked) override;
};

} // namespace GUI
