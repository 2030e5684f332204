// The chat protocol engine: frames, lines and dispatch.
#include "online_sdk/irc_engine.h"

#include "online_sdk/service_keys.h"
#include "platform/win32/clock.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {
struct CommandText {
    int number;
    const char* text;
};
// Number to text, for the lines sent. The numbers have gaps, such as 9, 10 and 19, for which
// CommandName gives null and BuildLine refuses the line.
const CommandText kCommandTexts[] = {
    {1, "AWAY"},       {2, "ERROR"},    {3, "NICK"},      {4, "OPER"},      {5, "PASS"},     {6, "QUIT"},
    {7, "SQUIT"},      {8, "USER"},     {11, "INVITE"},   {12, "JOIN"},     {13, "KICK"},    {14, "LIST"},
    {15, "MODE"},      {16, "NAME"},    {17, "PART"},     {18, "TOPIC"},    {21, "ADMIN"},   {22, "DNS"},
    {23, "HASH"},      {24, "HELP"},    {25, "INFO"},     {26, "MOTD"},     {27, "LINKS"},   {28, "LUSERS"},
    {29, "MAP"},       {30, "STATS"},   {31, "TIME"},     {32, "TRACE"},    {33, "VERSION"}, {41, "CONNECT"},
    {42, "CONNECT"},   {43, "DIE"},     {44, "GLINE"},    {45, "KILL"},     {46, "REHASH"},  {47, "RESTART"},
    {48, "SETTIME"},   {51, "CNOTICE"}, {52, "CPRIVMSG"}, {53, "NOTICE"},   {54, "PRIVMSG"}, {55, "SILENCE"},
    {56, "WALLCHOPS"}, {57, "WALLOPS"}, {61, "ISON"},     {62, "USERHOST"}, {63, "USERIP"},  {64, "WHO"},
    {65, "WHOIS"},     {66, "WHOWAS"},  {71, "PING"},     {72, "PONG"},     {73, "RPING"},   {74, "UPING"},
    {75, "AUTH"},      {76, "IAM"},
};
// The commands a received line is recognised by.
const CommandText kReceivedCommands[] = {
    {75, "AUTH"},   {1, "AWAY"},     {2, "ERROR"},  {11, "INVITE"},  {76, "IAM"},
    {12, "JOIN"},   {13, "KICK"},    {45, "KILL"},  {15, "MODE"},    {3, "NICK"},
    {53, "NOTICE"}, {17, "PART"},    {71, "PING"},  {72, "PONG"},    {54, "PRIVMSG"},
    {6, "QUIT"},    {55, "SILENCE"}, {18, "TOPIC"}, {57, "WALLOPS"},
};
} // namespace

// The one cipher made here serves both SendLine and PlayFrames. The handler tables start out null,
// and Dispatch tests an entry before it calls it, so a line without a handler is dropped.
clIRCEngine::clIRCEngine() : m_numerics{}, m_commands{}, m_rawLine(nullptr), m_port(0), m_lastConnect(0) {
    m_nick[0] = m_user[0] = m_host[0] = '\0';
    m_cipher = pwCipherCreate(kCipherBlowfish, CurrentServiceKeys().linkKey, 16);
}

clIRCEngine::~clIRCEngine() {
    pwCipherDestroy(m_cipher);
    Close();
}

const char* clIRCEngine::CommandName(int number) {
    for (const CommandText& c : kCommandTexts)
        if (c.number == number) return c.text;
    return nullptr;
}

// Compares with case, so "ping" gives 0. That 0 stands for any unknown text and picks
// m_commands[0] in Dispatch. The numbers in kReceivedCommands have to stay below kIrcCommands,
// since Dispatch indexes m_commands with them unchecked.
int clIRCEngine::CommandNumber(const char* text) {
    for (const CommandText& c : kReceivedCommands)
        if (std::strcmp(c.text, text) == 0) return c.number;
    return 0;
}

// Index 0 stays free for BuildLine. Fifteen values fill 1 to 15 and the null goes to 16, so a full
// array needs kIrcMaxParams + 2 places. The values must be const char pointers; a null among them
// ends the list early for BuildLine.
bool clIRCEngine::SetParams(const char** params, int count, ...) {
    if (count > kIrcMaxParams) return false;
    va_list values;
    va_start(values, count);
    for (int i = 0; i < count; i++) params[i + 1] = va_arg(values, const char*);
    va_end(values);
    params[count + 1] = nullptr;
    return true;
}

// kIrcUser with "Ann", "+i", "0" and "Ann Lee" gives "USER Ann +i 0 :Ann Lee" and CR LF. The last
// parameter gets the colon, so it may hold spaces; a command alone gets none. The buffer needs
// kIrcLineMax + 3 bytes: 510 of text, then CR, LF and the NUL.
bool clIRCEngine::BuildLine(char* buffer, int command, const char** params) {
    const char* text = CommandName(command);
    if (!text) return false;
    params[0] = text;
    int count = 0;
    while (count < kIrcMaxParams + 1 && params[count]) count++;
    size_t at = 0;
    for (int i = 0; i < count; i++) {
        bool last = i == count - 1 && i > 0;
        if (last) {
            if (at >= kIrcLineMax) return false;
            buffer[at++] = ':';
            // The last parameter is cut at the limit, while a part before it that does not fit
            // refuses the line: a cut there would change the command or its target.
            for (const char* p = params[i]; *p && at < kIrcLineMax; p++) buffer[at++] = *p;
            break;
        }
        for (const char* p = params[i]; *p; p++) {
            if (at >= kIrcLineMax) return false;
            buffer[at++] = *p;
        }
        if (i < count - 1) {
            if (at >= kIrcLineMax) return false;
            buffer[at++] = ' ';
        }
    }
    buffer[at++] = '\r';
    buffer[at++] = '\n';
    buffer[at] = '\0';
    return true;
}

bool clIRCEngine::SendLine(int command, const char** params) {
    if (!m_connected) return false;
    char line[kIrcLineMax + 3];
    if (!BuildLine(line, command, params)) return false;
    uint8_t frame[2 + kIrcFrameMax];
    // On the way in this is the room for the cipher text, on the way out its real size. The header
    // carries that size without its own two bytes: 520 is sent as 02 08.
    uint32_t length = kIrcFrameMax;
    if (!pwCipherEncrypt(m_cipher, reinterpret_cast<const uint8_t*>(line), uint32_t(std::strlen(line)),
                         frame + 2, &length))
        return false;
    frame[0] = uint8_t(length >> 8);
    frame[1] = uint8_t(length);
    return Send(frame, length + 2);
}

bool clIRCEngine::ReceiveLines() {
    if (!m_connected || !ReadSocket()) return false;
    return PlayFrames();
}

bool clIRCEngine::PlayFrames() {
    while (m_receive.m_count > 2) {
        uint8_t head[2];
        m_receive.Peek(2, head);
        // Peek leaves the header in the stream, so a frame that has only partly arrived waits
        // there for a later call: header 00 10 means 16 bytes of cipher text, and nothing is taken
        // until 18 bytes are there.
        uint32_t length = (uint32_t(head[0]) << 8) | head[1];
        // A frame longer than any sender builds is refused: the link is not readable.
        if (length > kIrcFrameMax + 2) return false;
        if (uint32_t(m_receive.m_count) < length + 2) break;
        uint8_t frame[2 + kIrcFrameMax + 2];
        m_receive.Read(length + 2, frame);
        char plain[kIrcPlainMax + 1];
        uint32_t plainLength = kIrcPlainMax;
        if (!pwCipherDecrypt(m_cipher, frame + 2, length, reinterpret_cast<uint8_t*>(plain), &plainLength))
            return false;
        plain[plainLength] = '\0';
        char* start = plain;
        for (;;) {
            // Line ends are looked for within this frame only: a rest without CR LF is dropped,
            // not joined to the next frame.
            char* end = std::strstr(start, "\r\n");
            if (!end) break;
            *end = '\0';
            ParseLine(start);
            start = end + 2;
        }
    }
    return true;
}

// Cuts the line in place, so prefix, command and parameters point into the caller's buffer and
// last no longer than it. ":Ann!u@h PRIVMSG #room :hi all" gives prefix "Ann!u@h", command
// "PRIVMSG" and parameters "#room" and "hi all". A line with nothing after its prefix is dropped,
// and so is text after the fifteenth parameter.
void clIRCEngine::ParseLine(char* line) {
    char* p = line;
    while (*p == ' ') p++;
    const char* prefix = "";
    if (*p == ':') {
        char* space = std::strchr(p, ' ');
        if (!space) return;
        *space = '\0';
        prefix = p + 1;
        p = space + 1;
    }
    while (*p == ' ') p++;
    if (!*p) return;
    const char* command = p;
    char* space = std::strchr(p, ' ');
    p = space ? space + 1 : p + std::strlen(p);
    if (space) *space = '\0';
    const char* params[kIrcMaxParams + 1] = {};
    for (int n = 0; n < kIrcMaxParams; n++) {
        while (*p == ' ') p++;
        if (!*p) break;
        if (*p == ':') {
            params[n] = p + 1;
            break;
        }
        params[n] = p;
        char* next = std::strchr(p, ' ');
        if (!next) break;
        *next = '\0';
        p = next + 1;
    }
    Dispatch(prefix, command, params);
}

// "372" gives 372, while "000" gives false and is then looked up as a command text. More than 6
// digits are not converted, so even "0000001" becomes 1000000 and Dispatch drops it.
static bool NumericOf(const char* command, long& value) {
    if (!*command) return false;
    for (const char* c = command; *c; c++)
        if (*c < '0' || *c > '9') return false;
    if (std::strlen(command) > 6) {
        value = 1000000; // out of every table
        return true;
    }
    value = std::strtol(command, nullptr, 10);
    return value != 0;
}

void clIRCEngine::Dispatch(const char* prefix, const char* command, const char* const* params) {
    char nick[kIrcHostSize * 4];
    std::strncpy(nick, prefix, sizeof nick - 1);
    nick[sizeof nick - 1] = '\0';
    if (char* bang = std::strchr(nick, '!')) *bang = '\0';
    // The raw handler gets the line first, even a NICK or PING that the tables below never see.
    // The array holds the command, up to 15 parameters and a closing null.
    if (m_rawLine) {
        const char* raw[kIrcMaxParams + 2] = {command};
        for (int i = 0; i < kIrcMaxParams && params[i]; i++) raw[i + 1] = params[i];
        (this->*m_rawLine)(nick, raw);
    }
    long numeric = 0;
    if (NumericOf(command, numeric)) {
        // The first parameter is the own nick; handlers see the rest. A numeric outside the
        // table is one of 400 and above without a handler: dropped.
        static const char* const kNone[1] = {nullptr};
        const char* const* rest = params[0] ? params + 1 : kNone;
        if (numeric < 0 || numeric >= kIrcNumerics) return;
        CommandHandler handler = m_numerics[numeric];
        // A 372 without a handler goes to entry 0, or to entry 400 when entry 0 is empty; a 433
        // without one is dropped.
        if (!handler && numeric < 400) handler = m_numerics[0] ? m_numerics[0] : m_numerics[400];
        if (handler) (this->*handler)(nick, rest);
        return;
    }
    int number = CommandNumber(command);
    if (number == kIrcNick) {
        // The server's NICK renames the own nick when it names it; the new nick is cut to 9.
        if (params[0] && std::strcmp(nick, m_nick) == 0) {
            std::strncpy(m_nick, params[0], kIrcNickSize - 1);
            m_nick[kIrcNickSize - 1] = '\0';
        }
        return;
    }
    if (number == kIrcPing) {
        const char* pong[kIrcMaxParams + 2] = {};
        SetParams(pong, params[0] ? 1 : 0, params[0]);
        SendLine(kIrcPong, pong);
        return;
    }
    CommandHandler handler = m_commands[number] ? m_commands[number] : m_commands[0];
    if (handler) (this->*handler)(nick, params);
}

// Asking again for the host and port already connected is a plain success. After a lost link the
// same address is refused for 20 seconds: connected at 1000, a call at 1019 fails and one at 1020
// tries. A failed try does not move m_lastConnect, and another address does not wait.
bool clIRCEngine::Connect(const char* host, uint16_t port) {
    if (!host) return false;
    time_t now = LxTime(nullptr);
    if (std::strcmp(host, m_host) == 0 && port == m_port) {
        if (m_connected) return true;
        if (now - m_lastConnect < kIrcReconnectSeconds) return false;
    } else if (m_connected) {
        Disconnect();
    }
    if (std::strlen(host) >= kIrcHostSize) return false;
    if (!clTCPProtocol::Connect(host, port)) return false;
    SetIdleLimit(0);
    m_lastConnect = LxTime(nullptr);
    std::strcpy(m_host, host);
    m_port = port;
    return true;
}

bool clIRCEngine::Disconnect() {
    return Close();
}

// Nick and user name go into 10-byte fields: a nick over 9 characters is refused, since a cut
// would register another name; the user name (the product's version text) is cut to 9.
bool clIRCEngine::Register(const char* password, const char* nick, const char* user, const char* realname) {
    // PASS, when there is a password, goes out before NICK and USER. The results of SendLine are
    // not passed on: true means that the names were accepted, not that the lines were sent.
    if (!nick || !*nick || !user || !*user || std::strlen(nick) >= kIrcNickSize) return false;
    const char* params[kIrcMaxParams + 2] = {};
    if (password && *password) {
        SetParams(params, 1, password);
        SendLine(kIrcPass, params);
    }
    std::strcpy(m_nick, nick);
    std::strncpy(m_user, user, kIrcNickSize - 1);
    m_user[kIrcNickSize - 1] = '\0';
    SetParams(params, 1, m_nick);
    SendLine(kIrcNick, params);
    SetParams(params, 4, m_user, "+i", "0", realname ? realname : "");
    SendLine(kIrcUser, params);
    return true;
}
