// The panel's text labels: the label record, the collection with its defaults, layout, hit tests
// and states.
#include "launcher/labels.h"

#include "launcher/composite_images.h"
#include "launcher/languages.h"
#include "launcher/main_module.h"
#include "launcher/text_functions.h"
#include "launcher/value_reading.h"

uLabels g_uLabels;

// Must stay equal to the number of enumerators below and of names in kRecordLayout. The loaders
// index up to eFieldVisibility (13) with no check other than this count.
static const size_t kLabelFields = 14;
// Positions in the split record, in the order of kRecordLayout. eFieldUnused is never read but
// keeps the two fields after it in place.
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

// A bad flag only warns. Nothing is returned, so it cannot make a record fail.
static void ReadFlagField(const std::string& text, bool* value, const std::string& head,
                          const std::string& name) {
    if (!ReadFlag(text, value)) ShowWarning(head + "An Invalid Flag was provided for " + name + " : " + text);
}

// The fields every label record shares with the default record, after the alignment.
static void ReadFontAndColors(const std::vector<std::string>& f, const std::string& head,
                              std::string* fontName, LONG* fontSize, bool* bold, bool* italic, LONG* normal,
                              LONG* highLight, LONG* click) {
    // An empty field leaves the target untouched, which is how a label keeps the default that Add
    // gave it.
    if (!f[eFieldFontName].empty()) *fontName = f[eFieldFontName];
    if (!f[eFieldFontSize].empty()) ReadWholeField(f[eFieldFontSize], fontSize, head, "Font Size");
    if (!f[eFieldBold].empty()) ReadFlagField(f[eFieldBold], bold, head, "Bold");
    if (!f[eFieldItalic].empty()) ReadFlagField(f[eFieldItalic], italic, head, "Italic");
    // Colours are read without a warning of their own, unlike the font size and the flags.
    if (!f[eFieldNormalColor].empty()) *normal = LeadingNumber32(f[eFieldNormalColor]);
    if (!f[eFieldHighLightColor].empty()) *highLight = LeadingNumber32(f[eFieldHighLightColor]);
    if (!f[eFieldClickColor].empty()) *click = LeadingNumber32(f[eFieldClickColor]);
}

// ---- one label ----

bool uLabel::LoadFromRawString(const std::string& strRawString) {
    const std::string head = "Cannot Create Label from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    std::vector<std::string> f = SplitTrimmedFields(strRawString, ',');
    // The count must be exact: 13 or 15 fields both reject the record before any member is
    // changed.
    if (strRawString.empty() || f.size() != kLabelFields) {
        ShowWarning(head + "There is an Invalid String Structure please try the following :\r\n\r\nLabelX=" +
                    kRecordLayout);
        return false;
    }
    bool failed = false;
    if (!f[eFieldCaption].empty()) Caption = f[eFieldCaption];
    // Only a bad placement makes the load fail, and even then the remaining fields are read, so
    // their warnings appear in the same pass.
    if (!LoadPlacement(f, head)) failed = true;
    ReadFontAndColors(f, head, &FontName, &FontSize, &FontBold, &FontItalic, &NormalColor, &HighLightColor,
                      &ClickColor);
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
    // A hidden label is not measured either, so it keeps the Width and Height of its last visible
    // draw.
    if (!IsVisible()) return;
    // Every label sets all four font properties, so each draws in its own font.
    bool ok = picture.SetFontName(FontName);
    // After the first refusal the rest of the chain is skipped, so the surface may keep settings
    // of the label drawn before.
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
        // The size is the surface's own, not FontSize, which may never have been applied. At size
        // 10 a caption of 5 characters is taken as 50 wide and 10 high.
        Height = size;
        Width = RoundHalfEven(static_cast<double>(size) * static_cast<double>(Caption.size()));
    }
    // Taken after Width and Height are set, because RIGHT and CENTER place the text by its size.
    // An earlier call would use the size of the previous draw.
    POINT at = DrawPosition();
    picture.DrawText(at.x, at.y, Caption);
}

// ---- the collection ----

void uLabels::LoadDefaultFromRawString(const std::string& strRawString) {
    const std::string head =
        "Cannot Create Default Label from RawString :\r\n\r\n" + strRawString + "\r\n\r\n";
    std::vector<std::string> f = SplitTrimmedFields(strRawString, ',');
    // A malformed record leaves all defaults as they were.
    if (strRawString.empty() || f.size() != kLabelFields) {
        ShowWarning(head +
                    "There is an Invalid String Structure please try the following :\r\n\r\nLabelDefault=" +
                    kRecordLayout);
        return;
    }
    if (!f[eFieldCaption].empty()) DefaultCaption = f[eFieldCaption];
    // These defaults are copied into a label when it is added, so a change here does not reach
    // labels already in the collection.
    if (!f[eFieldX].empty()) ReadWholeField(f[eFieldX], &DefaultLeft, head, "X");
    if (!f[eFieldY].empty()) ReadWholeField(f[eFieldY], &DefaultTop, head, "Y");
    if (!f[eFieldAlign].empty()) {
        std::string align = f[eFieldAlign];
        // An invalid alignment warns and the previous default stays.
        if (IsValidAlignment(align))
            DefaultAlign = align;
        else
            ShowWarning(head +
                        "An Invalid Alignement was provided.\r\nPlease provide LEFT, RIGHT or CENTER ");
    }
    ReadFontAndColors(f, head, &DefaultFontName, &DefaultFontSize, &DefaultFontBold, &DefaultFontItalic,
                      &DefaultNormalColor, &DefaultHighLightColor, &DefaultClickColor);
    // Action and visibility are stored as plain text and interpreted only when Add hands them to a
    // label.
    if (!f[eFieldAction].empty()) DefaultAction = f[eFieldAction];
    if (!f[eFieldVisibility].empty()) DefaultVisibility = f[eFieldVisibility];
}

// Fills a new label with the defaults, then lets the record's non-empty fields replace them. The
// order matters: the other way round, the defaults would overwrite the record. The result is null
// for an empty or rejected record, so callers must check it.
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
    // A rejected label is freed here by its unique_ptr and never enters the collection.
    if (!label->LoadFromRawString(RawString)) return nullptr;
    return Append(std::move(label));
}

void uLabels::BlendAllToDC(CLabelSurface& picture) {
    // Labels are drawn in collection order, so where two overlap the later one ends on top.
    for (auto& label : m_items) label->BlendToDC(picture);
}

// Assigning a fresh collection clears the defaults together with the labels. Pointers obtained
// from Add must not be used afterwards.
void uLabels::Release() {
    *this = uLabels();
}
