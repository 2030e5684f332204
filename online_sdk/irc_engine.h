// The chat protocol engine: IRC lines over one TCP stream, each frame a 2-byte big-endian length
// and the lines enciphered with the chat link's Blowfish key; line building, parsing, PING
// answered here, and dispatch through tables of handlers that the chat library fills.
#pragma once

#include "online_sdk/crypto_service.h"
#include "online_sdk/transport.h"

#include <cstdint>
#include <ctime>

constexpr int kIrcNumerics = 600;
constexpr int kIrcCommands = 80;
constexpr int kIrcMaxParams = 15;
constexpr size_t kIrcLineMax = 510;
constexpr size_t kIrcNickSize = 10; // 9 characters and the terminator
constexpr size_t kIrcHostSize = 130;
constexpr uint32_t kIrcFrameMax = 8190;
constexpr uint32_t kIrcPlainMax = 8192;
constexpr int kIrcReconnectSeconds = 20;

enum IrcCommand {
    kIrcAway = 1,
    kIrcError = 2,
    kIrcNick = 3,
    kIrcOper = 4,
    kIrcPass = 5,
    kIrcQuit = 6,
    kIrcSquit = 7,
    kIrcUser = 8,
    kIrcInvite = 11,
    kIrcJoin = 12,
    kIrcKick = 13,
    kIrcList = 14,
    kIrcMode = 15,
    kIrcName = 16,
    kIrcPart = 17,
    kIrcTopic = 18,
    kIrcKill = 45,
    kIrcNotice = 53,
    kIrcPrivmsg = 54,
    kIrcSilence = 55,
    kIrcWallops = 57,
    kIrcPing = 71,
    kIrcPong = 72,
    kIrcAuth = 75,
    kIrcIam = 76
};

class clIRCEngine : public clTCPProtocol {
public:
    typedef void (clIRCEngine::*CommandHandler)(const char* prefix, const char* const* params);

    clIRCEngine();
    ~clIRCEngine() override;

    static const char* CommandName(int number);
    static int CommandNumber(const char* text);
    // Fills params from index 1 with the values and a null after them; false above 15 values.
    static bool SetParams(const char** params, int count, ...);
    // The line of a command number and parameters (params[0] is set to the command text): false
    // when the number has no text or the first part would not fit.
    static bool BuildLine(char* buffer, int command, const char** params);

    bool SendLine(int command, const char** params);
    bool ReceiveLines();
    bool Connect(const char* host, uint16_t port);
    bool Disconnect();
    bool Register(const char* password, const char* nick, const char* user, const char* realname);
    bool IsConnected() const { return m_connected != 0; }

    const char* OwnNick() const { return m_nick; }
    const char* OwnUser() const { return m_user; }
    // Parses and dispatches one line (without CR LF).
    void ParseLine(char* line);
    // Cuts the whole frames out of what the stream received and plays their lines; false for a
    // frame that cannot be read (too long, or its cipher text refused).
    bool PlayFrames();

protected:
    void Dispatch(const char* prefix, const char* command, const char* const* params);

    CommandHandler m_numerics[kIrcNumerics];
    CommandHandler m_commands[kIrcCommands];
    CommandHandler m_rawLine;
    char m_nick[kIrcNickSize];
    char m_user[kIrcNickSize];
    char m_host[kIrcHostSize];
    uint16_t m_port;
    time_t m_lastConnect;
    PWCRYPTOHANDLE m_cipher;
};
