// The pages: the server list the program downloads at each login (/pwinit.php, an ini section
// naming the routers and chat servers) and the ladder page its "Stats" button opens (/index.asp,
// a plain HTML table of a language's ladder from the store). One GET a connection, answered with
// a Content-Length and closed; a request too long, malformed or too slow gets its error status.
#include "servers/server_roles.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

namespace {

constexpr size_t kHttpRequestMax = 8192;                    // the request line and headers together
constexpr size_t kHttpTargetMax = 2048;                     // the request line's target
constexpr size_t kHttpRequestLineMax = kHttpTargetMax + 32; // with its method and version
constexpr int kHttpLingerMs = 2000; // after the answer, the client's close is awaited so long
constexpr int kServerListEntries = 4;
constexpr int kLadderPageRows = 100;
constexpr int kKindOverall = 0;

const char* StatusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
    default: return "Internal Server Error";
    }
}

// A query value with its %XX and '+' decoded; false for a broken escape.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// The value of a query key ("" when absent); false for a broken escape anywhere in the query.
bool QueryValue(const std::string& query, const std::string& key, std::string& value) {
    value.clear();
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        size_t eq = pair.find('=');
        std::string name, decoded;
        if (!Unescape(pair.substr(0, eq), name) ||
            !Unescape(eq == std::string::npos ? "" : pair.substr(eq + 1), decoded))
            return false;
        if (name == key && value.empty()) value = decoded;
        at = end + 1;
    }
    return true;
}

std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string CServers::ServerListPage() const {
    // this program's own router and chat gateway, else the settings
    const ServerEndpoint& router = m_config.router.enabled ? m_config.router : m_config.listRouter;
    const ServerEndpoint& chat = m_config.chat.enabled ? m_config.chat : m_config.listChat;
    std::string page = "[Servers]\r\n";
    for (int n = 0; n < kServerListEntries; n++) {
        std::string i = std::to_string(n);
        page += "RouterIP" + i + "=" + router.host + "\r\nRouterPort" + i + "=" +
                std::to_string(router.port) + "\r\nIRCIP" + i + "=" + chat.host + "\r\nIRCPort" + i + "=" +
                std::to_string(chat.port) + "\r\n";
    }
    return page;
}

// The overall ladder of the language, best first; the alias asked for is marked (and added
// after the page when it ranks lower).
std::string CServers::LadderPageHtml(int language, const std::string& alias) {
    std::vector<RatingRow> rows = m_store.LadderPage(language, kKindOverall, 0, kLadderPageRows);
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>Lexadore ladder</title>"
        "</head>\n<body>\n<h1>Lexadore ladder (" +
        std::string(language == kLanguageFrench ? "fr" : "en") +
        ")</h1>\n<table border=\"1\">\n<tr><th>RANK</th><th>ALIAS</th><th>RATING</th>"
        "<th>NUM_GAME</th><th>COUNTRY</th></tr>\n";
    bool shown = false;
    auto line = [&](const RatingRow& row, const std::string& rank) {
        bool selected = !alias.empty() && strcasecmp(row.name.c_str(), alias.c_str()) == 0;
        shown = shown || selected;
        page += std::string(selected ? "<tr class=\"selected\">" : "<tr>") + "<td>" + rank + "</td><td>" +
                Html(row.name) + "</td><td>" + std::to_string(row.rating) + "</td><td>" +
                std::to_string(row.games) + "</td><td>" + Html(row.country) + "</td></tr>\n";
    };
    for (size_t i = 0; i < rows.size(); i++) line(rows[i], std::to_string(i + 1));
    if (!alias.empty() && !shown)
        for (const RatingRow& row : m_store.LadderOf(language, kKindOverall, {alias})) line(row, "-");
    page += "</table>\n";
    if (!alias.empty() && !shown) page += "<p>" + Html(alias) + ": not ranked</p>\n";
    page += "</body></html>\n";
    return page;
}

void CServers::HttpAnswer(ServerLink& link, int status, const std::string& type, const std::string& body,
                          const std::string& target, bool headOnly) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                       "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n";
    if (status == 405) head += "Allow: GET, HEAD\r\n";
    head += "\r\n";
    link.out.insert(link.out.end(), head.begin(), head.end());
    if (!headOnly) link.out.insert(link.out.end(), body.begin(), body.end());
    link.answered = true;
    link.lastAnswer = ServerNowMs();
    // the path only: the query is the client's business
    Log(status == 200 ? LOG_INFO : LOG_WARN, "http " + LinkText(link) +
                                                 " path=" + Quoted(target.substr(0, target.find('?'))) +
                                                 " status=" + std::to_string(status));
    WriteLink(link);
}

void CServers::ProcessHttp(ServerLink& link) {
    if (link.answered) {
        // the answer is made: later bytes are dropped; once it is sent, the link half-closes
        Bytes().swap(link.in);
        link.inStart = 0;
        if (link.lingerUntil == 0 && link.outStart == link.out.size()) {
            shutdown(link.fd, SHUT_WR);
            link.lingerUntil = ServerNowMs() + kHttpLingerMs;
        }
        return;
    }
    auto fail = [&](int status, const std::string& why, const std::string& target) {
        HttpAnswer(link, status, "text/plain; charset=us-ascii",
                   std::to_string(status) + " " + StatusText(status) + ": " + why + "\n", target);
    };
    size_t have = link.in.size() - link.inStart;
    if (have == link.httpSeen) return; // nothing new since the last look
    link.httpSeen = have;
    // more than the limits allow is never looked at
    std::string text(link.in.begin() + long(link.inStart),
                     link.in.begin() + long(link.inStart + std::min(have, kHttpRequestMax + 1)));
    size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos ? text.size() > kHttpRequestLineMax : lineEnd > kHttpRequestLineMax) {
        fail(414, "the request line is longer than " + std::to_string(kHttpTargetMax) + " bytes", "");
        return;
    }
    size_t headEnd = text.find("\r\n\r\n");
    size_t headLength = headEnd == std::string::npos ? std::string::npos : headEnd + 4;
    if (headEnd == std::string::npos) {
        size_t bare = text.find("\n\n");
        if (bare != std::string::npos) headLength = bare + 2;
    }
    if (headLength == std::string::npos) {
        if (text.size() > kHttpRequestMax)
            fail(431, "the request's headers are longer than " + std::to_string(kHttpRequestMax) + " bytes",
                 "");
        return; // more is to come
    }
    if (headLength > kHttpRequestMax) {
        fail(431, "the request's headers are longer than " + std::to_string(kHttpRequestMax) + " bytes", "");
        return;
    }
    link.lastMessage = ServerNowMs();
    // the request line: METHOD TARGET HTTP/1.x, then header lines NAME: VALUE
    std::string head = text.substr(0, headLength);
    std::vector<std::string> lines;
    for (size_t at = 0; at < head.size();) {
        size_t end = head.find('\n', at);
        std::string line = head.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    std::string method, target, version;
    const std::string& first = lines.empty() ? std::string() : lines[0];
    size_t s1 = first.find(' '), s2 = s1 == std::string::npos ? s1 : first.find(' ', s1 + 1);
    if (s2 != std::string::npos) {
        method = first.substr(0, s1);
        target = first.substr(s1 + 1, s2 - s1 - 1);
        version = first.substr(s2 + 1);
    }
    bool printable = true;
    for (char c : first) printable = printable && c >= 32 && c < 127;
    if (method.empty() || target.empty() || target[0] != '/' || !printable ||
        version.compare(0, 5, "HTTP/") != 0 || target.find(' ') != std::string::npos) {
        fail(400, "the request line is not METHOD /PATH HTTP/1.x", "");
        return;
    }
    if (version != "HTTP/1.0" && version != "HTTP/1.1") {
        fail(505, "only HTTP/1.0 and HTTP/1.1 are spoken", target);
        return;
    }
    for (size_t i = 1; i < lines.size(); i++) {
        size_t colon = lines[i].find(':');
        if (colon == 0 || colon == std::string::npos || lines[i][0] == ' ' || lines[i][0] == '\t') {
            fail(400, "a header line is not NAME: VALUE", target);
            return;
        }
    }
    if (method != "GET" && method != "HEAD") {
        fail(405, "only GET and HEAD are answered", target);
        return;
    }
    size_t question = target.find('?');
    std::string path = target.substr(0, question);
    std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    std::string type = "text/plain; charset=us-ascii", body;
    if (path == "/pwinit.php") {
        body = ServerListPage();
    } else if (path == "/index.asp") {
        // lan=fr is the French ladder, lan=en the English one
        std::string lan, alias;
        if (!QueryValue(query, "lan", lan) || !QueryValue(query, "INPUT_ALIAS", alias)) {
            fail(400, "the query holds a broken %-escape", target);
            return;
        }
        if (lan != "fr" && lan != "en") {
            fail(400, "lan must be fr or en", target);
            return;
        }
        if (alias.size() > 15) alias.resize(15);
        type = "text/html; charset=windows-1252";
        body = LadderPageHtml(lan == "fr" ? kLanguageFrench : kLanguageEnglish, alias);
    } else {
        fail(404, "no such page", target);
        return;
    }
    HttpAnswer(link, 200, type, body, target, method == "HEAD");
}

// A request not whole within --request-ms gets 408; an answered link whose client never closes
// is closed after a short linger.
void CServers::HttpTimers(ServerLink& link, int64_t now) {
    if (!link.answered && now - link.opened > m_config.requestMs) {
        HttpAnswer(link, 408, "text/plain; charset=us-ascii",
                   "408 Request Timeout: the request did not come whole within " +
                       std::to_string(m_config.requestMs) + " ms\n",
                   "");
        return;
    }
    if (link.answered && link.lingerUntil != 0 && now >= link.lingerUntil) Close(link, "answered");
}
