// The condition and action languages of the panel items, and variable expansion.
//
// Both languages are searched, not parsed: each evaluator looks for its known terms in a fixed
// order wherever they stand in the text and cuts them out (see ExtractTerm). Variable expansion
// puts registry values, environment variables and values of other ini files into item texts
// when they are loaded.
//
// Values put in by expansion are data, never language: they are kept between the two marks
// kValueStart and kValueEnd, inside which the term search sees no term, bracket or bare word,
// and which a started command takes as one literal piece. StripValueMarks gives the plain text.
#pragma once

#include <string>

#include "platform/win32/win32_types.h"

const char kValueStart = '\x01';
const char kValueEnd = '\x02';

// The text without the value marks.
std::string StripValueMarks(const std::string& text);

// Finds and removes a term. Bracketed form (open and close not empty): name + open found
// ignoring case, the argument runs to the matching close (nesting counted); every occurrence of
// name + open + argument + close is removed and the argument returned. An empty argument or an
// unclosed bracket gives "" and leaves text alone. Bare form (open and close empty): when name
// occurs anywhere every occurrence is removed and name returned. Marked values are skipped.
std::string ExtractTerm(std::string& text, const std::string& name, const std::string& open,
                        const std::string& close);

// The value of a visibility text; items pass a copy of their visibility and '&'.
bool EvaluateVisibility(std::string& text, char op);

// Runs an action text; true when the panel must be redrawn. Items pass a copy and '&'.
bool RunAction(std::string& text, char op);

// True unless the bare word Nothing occurs in the action.
bool HasAction(const std::string& action);

// The text with its REG{...}, ENV{...} and INI{...} variables replaced (in that order of passes);
// inserted values are marked (see above). The two characters "\n" stay as they are: in a path
// they are a folder's backslash and letter; ShownText makes them line breaks where text is shown.
std::string ExpandVariables(const std::string& text);

// A path with its variables expanded and no value marks; the launcher folder it starts with is
// the program's own and is kept as it stands.
std::string ExpandPath(const std::string& path);

// A text as a box shows it: without value marks, and each "\n" (either case) the ini wrote turned
// into CR LF. Values put in by variables keep their "\n" unchanged.
std::string ShownText(const std::string& text);

// The readers behind REG{HIVE|KEY|VALUE} and INI{FILE|SECTION|KEY}; "" after a warning.
std::string ReadRegistryReference(const std::string& reference);
std::string ReadIniReference(const std::string& reference);

// The action terms' own work.
bool SetCurrentPage(SHORT n);
bool AskYesNo(const std::string& arguments, char op);
bool ShowMessage(const std::string& arguments);

// Forgets which condition warnings were already shown (they are shown once per run).
void ResetConditionWarnings();
