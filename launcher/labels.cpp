// The panel's text labels: the label record, the collection with its defaults, layout, hit tests
// and states.
#include "launcher/labels.h"

#include "launcher/composite_images.h"
#include "launcher/item_geometry.h"
#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "launcher/text_functions.h"
#include "launcher/value_reading.h"

uLabels g_uLabels;

static const size_t kLabelFields = 14;
enum {
    eFieldCaption,
    eFieldX,
    eFieldY,
    eFieldAlign,
    eFieldFontName,
    eFieldFontSize,
    eFieldBold,
    eFieldItalic,
    eFieldNormalColor,
    eFieldHighLightColor,
    eFieldClickColor,
    eFieldUnused,
    eFieldAction,
    eFieldVisibility
};

static const char kRecordLayout[] = "Caption,X,Y,Alignment,Font Name,Font Size,Bold,Italic,Normal Color,"
                                    "HighLight Color,Click Color,Not Used,Action,Visibility";

static std::vector<std::string> SplitRecord(const std::string& raw) {
    std::vector<std::string> fields = SplitFields(raw, ',');
    for (std::string& f : fields) f = TrimSpaces(f);
    return fields;
}

static void ReadFlagField(const std::string& text, bool* value, const std::string& head, const std::string& name) {
    if (!ReadFlag(text, value)) ShowWarning(head + "An Invalid Flag was provided for " + name + " : " + text);
}

// The fields every label record shares with the default record, after the alignment.
static void ReadFontAndColors(const std::vector<std::string>& f, const std::string& head, std::string* fontName,
                              LONG* fontSize, bool* bold, bool* italic, LONG* normal, LONG* highLight,
                              LONG* click) {
    if (!f[eFieldFontName].empty()) *fontName = f[eFieldFontName];
    if (!f[eFieldFontSize].empty()) ReadWholeField(f[eFieldFontSize], fontSize, head, "Font Size");
    if (!f[eFieldBold].empty()) ReadFlagField(f[eFieldBold], bold, head, "Bold");
    if (!f[eFieldItalic].empty()) ReadFlagField(f[eFieldItalic], italic, head, "Italic");
    if (!f[eFieldNormalColor].empty()) *normal = LeadingNumber32(f[eFieldNormalColor]);
    if (!f[eFieldHighLightColor].empty()) *highLight = LeadingNumber32(f[eFieldHighLightColor]);
    if (!f[eFieldClickColor].empty()) *click = LeadingNumber32(f[eFieldClickColor]);
}

// ---- one label ----

void uLabel::SetAction(const std::string& action) { m_sAction = ExpandVariables(action); }
void uLabel::SetVisibility(const std::string& visibility) { m_sVisibility = ExpandVariables(visibility); }

bool uLabel::LoadFromRawString(const std::string& strRawString) {
    const std::string head = "Cannot Create Label from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    std::vector<std::string> f = SplitRecord(strRawString);
    if (strRawString.empty() || f.size() != kLabelFields) {
        ShowWarning(head + "There is an Invalid String Structure please try the following :\r\n\r\nLabelX=" +
                    kRecordLayout);
        return false;
    }
    bool failed = false;
    if (!f[eFieldCaption].empty()) Caption = f[eFieldCaption];
    if (!f[eFieldX].empty()) ReadWholeField(f[eFieldX], &Left, head, "X");
    if (!f[eFieldY].empty()) ReadWholeField(f[eFieldY], &Top, head, "Y");
    if (!f[eFieldAlign].empty()) {
        std::string align = f[eFieldAlign];
        if (IsValidAlignment(align)) {
            Align = align;
        } else {
            ShowWarning(head + "An Invalid Alignement was provided.\r\nPlease provide LEFT, RIGHT, CENTER ");
            failed = true;
        }
    }
    ReadFontAndColors(f, head, &FontName, &FontSize, &FontBold, &FontItalic, &NormalColor,
                              &HighLightColor, &ClickColor);
    if (!f[eFieldAction].empty()) SetAction(f[eFieldAction]);
    if (!f[eFieldVisibility].empty()) SetVisibility(f[eFieldVisibility]);
    return !failed;
}

LONG uLabel::StateColor() const {
    switch (state) {
    case eStatePressed: return ClickColor;
    case eStateHover: return HighLightColor;
    default: return NormalColor;
    }
}

void uLabel::BlendToDC(CLabelSurface& picture) {
    if (!IsVisible()) return;
    // Every label sets all four font properties, so each draws in its own font.
    bool ok = picture.SetFontName(FontName);
    ok = ok && picture.SetFontBold(FontBold);
    ok = ok && picture.SetFontItalic(FontItalic);
    ok = ok && picture.SetFontSize(FontSize);
    ok = ok && picture.SetTextColor(StateColor());
    double w = 0, h = 0;
    ok = ok && picture.MeasureText(Caption, &w, &h);
    if (ok) {
        Width = RoundHalfEven(w);
        Height = RoundHalfEven(h);
    } else {
        // The surface refused the font or the measure: estimate from its current font size.
        LONG size = picture.FontSize();
        Height = size;
        Width = RoundHalfEven(static_cast<double>(size) * static_cast<double>(Caption.size()));
    }
    POINT at = AlignedPosition(Align, Left, Top, Width, Height);
    picture.DrawText(at.x, at.y, Caption);
}

bool uLabel::IsVisible() {
    std::string copy = m_sVisibility;
    return EvaluateVisibility(copy, '&');
}

bool uLabel::HasAction() { return ::HasAction(m_sAction); }

bool uLabel::HasMouse(LONG lngX, LONG lngY) {
    bool visible = IsVisible();
    bool active = HasAction();
    return InHitBox(Align, Left, Top, Width, Height, lngX, lngY) && visible && active;
}

bool uLabel::ChangeState(LONG CurrentState) {
    if (state == CurrentState) return false;
    state = CurrentState;
    return true;
}

bool uLabel::ExecuteAction() {
    std::string copy = m_sAction;
    return RunAction(copy, '&');
}

// ---- the collection ----

void uLabels::LoadDefaultFromRawString(const std::string& strRawString) {
    const std::string head = "Cannot Create Default Label from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    std::vector<std::string> f = SplitRecord(strRawString);
    if (strRawString.empty() || f.size() != kLabelFields) {
        ShowWarning(head + "There is an Invalid String Structure please try the following :\r\n\r\nLabelDefault=" +
                    kRecordLayout);
        return;
    }
    if (!f[eFieldCaption].empty()) DefaultCaption = f[eFieldCaption];
    if (!f[eFieldX].empty()) ReadWholeField(f[eFieldX], &DefaultLeft, head, "X");
    if (!f[eFieldY].empty()) ReadWholeField(f[eFieldY], &DefaultTop, head, "Y");
    if (!f[eFieldAlign].empty()) {
        std::string align = f[eFieldAlign];
        if (IsValidAlignment(align))
            DefaultAlign = align;
        else
            ShowWarning(head + "An Invalid Alignement was provided.\r\nPlease provide LEFT, RIGHT or CENTER ");
    }
    ReadFontAndColors(f, head, &DefaultFontName, &DefaultFontSize, &DefaultFontBold, &DefaultFontItalic,
                               &DefaultNormalColor, &DefaultHighLightColor, &DefaultClickColor);
    if (!f[eFieldAction].empty()) DefaultAction = f[eFieldAction];
    if (!f[eFieldVisibility].empty()) DefaultVisibility = f[eFieldVisibility];
}

uLabel* uLabels::Add(const std::string& RawString) {
    if (RawString.empty()) return nullptr;
    auto label = std::make_unique<uLabel>();
    label->Caption = DefaultCaption;
    label->Left = DefaultLeft;
    label->Top = DefaultTop;
    label->Align = DefaultAlign;
    label->FontName = DefaultFontName;
    label->FontSize = DefaultFontSize;
    label->FontBold = DefaultFontBold;
    label->FontItalic = DefaultFontItalic;
    label->NormalColor = DefaultNormalColor;
    label->HighLightColor = DefaultHighLightColor;
    label->ClickColor = DefaultClickColor;
    label->SetAction(DefaultAction);
    label->SetVisibility(DefaultVisibility);
    if (!label->LoadFromRawString(RawString)) return nullptr;
    m_labels.push_back(std::move(label));
    return m_labels.back().get();
}

uLabel* uLabels::item(LONG index) {
    if (index < 1 || index > Count()) return nullptr;
    return m_labels[static_cast<size_t>(index - 1)].get();
}

void uLabels::BlendAllToDC(CLabelSurface& picture) {
    for (auto& label : m_labels) label->BlendToDC(picture);
}

bool uLabels::ChangeState(LONG x, LONG y, LONG newState) {
    bool changed = false;
    for (auto& label : m_labels) {
        bool over = label->HasMouse(x, y);
        if (label->ChangeState(over ? newState : eStateNormal)) changed = true;
    }
    return changed;
}

bool uLabels::ExecuteAction(LONG x, LONG y) {
    for (auto& label : m_labels)
        if (label->HasMouse(x, y) && label->ExecuteAction()) return true;
    return false;
}

bool uLabels::HasMouse(LONG x, LONG y) {
    bool any = false;
    for (auto& label : m_labels)
        if (label->HasMouse(x, y)) any = true;
    return any;
}

void uLabels::Release() { *this = uLabels(); }
