// The remote-services module: ladder requests and results, persistent data, remote calls, and the
// services queue's dispatch.
#include "online_sdk/services_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"
#include "platform/win32/clock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// ---- the ladder request

void CLadderRequest::Clear() {
    // Restores the defaults of the field initialisers, so a reused request pages like a new one.
    // The name, m_a and m_b are left alone, since SetupLadderRequest overwrites them right after.
    m_names.clear();
    m_optional = 0;
    m_mode = 3;
    m_first = 0;
    m_count = 10;
}

// Asks by position: mode 3 makes ToList send first and count. A zero count is refused and leaves
// the request unchanged.
bool CLadderRequest::SetPaging(int32_t first, int32_t count) {
    if (count == 0) return false;
    m_mode = 3;
    m_first = first;
    m_count = count;
    return true;
}

// Asks by name. Three names with the flag set give mode 4 and a count of 3, and without it mode 2;
// ToList then sends the names and leaves out the paging numbers.
bool CLadderRequest::SetPlayerNames(const char* const* names, int32_t count, bool flag) {
    if (count <= 0 || !names) return false;
    m_names.clear();
    for (int32_t i = 0; i < count; i++) {
        // A null entry becomes an empty string, so the list keeps one name for each position the
        // caller counted.
        ExtAlloc::string name(names[i] ? names[i] : "");
        if (name.size() > kLadderTextMax) name.resize(kLadderTextMax);
        m_names.push_back(name);
    }
    m_count = count;
    m_mode = flag ? 4 : 2;
    return true;
}

// Builds [1, [id, name, a, b, [mode, values], [[], [], []]]]. For id 7 with the default paging,
// the mode part is [3, [0, 10]]; in modes 2 and 4 its values are the player names.
void CLadderRequest::ToList(int32_t requestId, clDataList& list) const {
    clDataList modeList;
    if (m_mode == 2 || m_mode == 4) {
        for (const ExtAlloc::string& name : m_names) modeList.AddString(name.c_str());
    } else {
        modeList.AddNumber(m_first);
        modeList.AddNumber(m_count);
    }
    clDataList mode, optional, inner;
    mode.AddNumber(m_mode);
    mode.AddList(modeList);
    optional.AddList(clDataList());
    optional.AddList(clDataList());
    optional.AddList(clDataList());
    inner.AddNumber(requestId);
    inner.AddString(m_name);
    inner.AddNumber(m_a);
    inner.AddNumber(m_b);
    inner.AddList(mode);
    inner.AddList(optional);
    // Whatever the caller's list held is dropped, so the same list can be filled again.
    list.Clear();
    list.AddNumber(1);
    list.AddList(inner);
}

// ---- results

bool CLadderResults::AddColumn(const char* name) {
    // Column names are the keys of every row's field map, so two equal names would share one
    // value. The second is refused.
    for (const ExtAlloc::string& column : m_columns)
        if (column == name) return false;
    m_columns.push_back(ExtAlloc::string(name));
    return true;
}

// Values are matched to columns by position, so all columns must be added before the first row. A
// row of any other width is refused before anything is allocated.
bool CLadderResults::AddRow(const ExtAlloc::vector<ExtAlloc::string>& values) {
    if (values.size() != m_columns.size()) return false;
    CLadderEntry* entry = new CLadderEntry;
    for (size_t i = 0; i < values.size(); i++) entry->m_fields[m_columns[i]] = values[i];
    m_rows.push_back(entry);
    return true;
}

// Finds the row the field readers work on by stepping through the list from its start. A negative
// m_selected, the starting value, means that no row is chosen.
static const CLadderEntry* SelectedRow(const CLadderResults& results) {
    if (results.m_selected < 0) return nullptr;
    auto it = results.m_rows.begin();
    std::advance(it, results.m_selected);
    return *it;
}

// The value is written only when kFieldOk is returned; on the other results the caller's variable
// keeps what it had.
int CLadderResults::GetFieldInt(const char* column, int32_t& value) const {
    const CLadderEntry* row = SelectedRow(*this);
    if (!row) return kFieldNoRow;
    auto found = row->m_fields.find(ExtAlloc::string(column ? column : ""));
    if (found == row->m_fields.end()) return kFieldNoColumn;
    const char* text = found->second.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    long long number = std::strtoll(text, &end, 10);
    // The whole text has to be one number in the 32-bit range. "12" passes; an empty text, "12a"
    // and "2147483648" are all kFieldNotNumber, the last because it fits long long but not
    // int32_t.
    if (end == text || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return kFieldNotNumber;
    value = int32_t(number);
    return kFieldOk;
}

int CLadderResults::GetFieldText(const char* column, char* buffer, size_t size) const {
    const CLadderEntry* row = SelectedRow(*this);
    if (!row) return kFieldNoRow;
    auto found = row->m_fields.find(ExtAlloc::string(column ? column : ""));
    if (found == row->m_fields.end()) return kFieldNoColumn;
    size_t length = found->second.size();
    if (length > kLadderTextMax) length = kLadderTextMax;
    // One byte is kept for the terminator: "hello" into a buffer of 4 becomes "hel". With size 0
    // nothing is written, so the buffer may be null, and the result is still kFieldOk.
    if (size && length > size - 1) length = size - 1;
    if (size) {
        std::memcpy(buffer, found->second.data(), length);
        buffer[length] = '\0';
    }
    return kFieldOk;
}

// ---- the module

CServicesModule::~CServicesModule() {
    // Deleting null is harmless, so this also works before Init or after RouterLost. The router,
    // queue and handler are only borrowed and are not deleted here.
    delete m_table;
    delete m_current;
    delete m_persistent;
    delete m_ladder;
    delete m_request;
}

bool CServicesModule::Init(CConnection* router, CMsgQueue* queue, clProxyHandler* handler,
                           const char* userName, const char* versionId) {
    if (!router) return false;
    // A repeated call succeeds without looking at its arguments and keeps the first router, queue
    // and handler. After RouterLost the table is null again, so Init can then set a new
    // connection.
    if (m_table) return true;
    m_table = new CServiceProxyTable(router, handler, userName, versionId);
    m_router = router;
    m_queue = queue;
    m_handler = handler;
    return true;
}

void CServicesModule::RouterLost() {
    delete m_table;
    m_table = nullptr;
    m_router = nullptr;
    m_ladderState = 1;
    m_persistentConnected = 0;
    // Send numbers come from the table, so they lose their meaning along with it. Requests in
    // m_pendingLists stay and go out once the ladder service is joined again.
    m_sent.clear();
}

bool CServicesModule::SetupLadderRequest(const char* name, int32_t a, int32_t b) {
    if (!m_request)
        m_request = new CLadderRequest;
    else
        m_request->Clear();
    std::strncpy(m_request->m_name, name ? name : "", kLadderNameSize - 1);
    // strncpy writes no terminator when the name has 32 characters or more, so the last byte is
    // set here.
    m_request->m_name[kLadderNameSize - 1] = '\0';
    m_request->m_a = a;
    m_request->m_b = b;
    return true;
}

// The object stays in m_results, so the caller must not delete it, nor use it after FreeResults
// has dropped the id.
CLadderResults* CServicesModule::Results(int32_t id) const {
    auto found = m_results.find(id);
    return found == m_results.end() ? nullptr : found->second;
}

bool CServicesModule::FreeResults(int32_t id) {
    auto found = m_results.find(id);
    if (found == m_results.end()) return false;
    m_results.Erase(found);
    return true;
}

void CServicesModule::SendLadder(int32_t id, const clDataList& list) {
    uint32_t number = m_table ? m_table->SendRequest(kLadderService, 0, 0, kLadderQueryCode, list) : 0;
    // The reply carries the send number, and OnLadderReply uses this entry to get back to the
    // request id that the caller knows.
    m_sent[number] = id;
}

int32_t CServicesModule::LadderQuery() {
    if (!m_request) return 0;
    // The counter is raised before use, so the first id is 1 and 0 can tell the caller that no
    // request was set up.
    int32_t id = int32_t(++m_counter);
    // Each query restarts the idle time that LadderPoll measures before it leaves the service.
    m_lastQuery = LxTime(nullptr);
    clDataList list;
    m_request->ToList(id, list);
    if (m_ladderState == 3) {
        SendLadder(id, list);
        return id;
    }
    // Only the query that finds state 1 starts a join. Those made during state 2 just queue behind
    // it, so several queries in a row cause one join message.
    if (m_ladderState == 1) {
        m_ladderState = 2;
        JoinLadderService();
    }
    // The queued request is a copy, because the local list ends with this call. It also fixes the
    // request as it is now, so the caller may set up the next one at once.
    m_pendingLists.insert(std::make_pair(id, new clDataList(list)));
    return id;
}

// Sends [kServiceJoin, [name, 0, 0]] to the router. The two zeros belong to the service's identity
// and must be the same in the send, pump and leave calls.
void CServicesModule::JoinLadderService() {
    if (!m_router || (m_table && m_table->IsServiceJoined(kLadderService, 0, 0))) return;
    clDataList triple, body;
    triple.AddString(kLadderService);
    triple.AddNumber(0);
    triple.AddNumber(0);
    body.AddNumber(kServiceJoin);
    body.AddList(triple);
    m_router->Send(kProxyRelayMessage, kRouterRouting, &body);
}

void CServicesModule::LeaveLadderService() {
    // With no server logged in there is nothing to leave, and the ladder state stays as it is.
    if (!m_table || !m_table->AnyLoggedIn()) return;
    m_table->LeaveService(kLadderService, 0, 0);
    m_ladderState = 1;
}

bool CServicesModule::LadderPoll(uint32_t budgetMs) {
    if (m_ladderState == 3 && !m_pendingLists.empty()) {
        // Limits the burst of one poll: of 30 waiting requests, 24 go now and 6 at the next poll.
        // The idle check is the other branch, so the service is not left for idleness while
        // requests wait.
        for (unsigned sent = 0; sent < kLadderSendsPerPoll && !m_pendingLists.empty(); sent++) {
            auto first = m_pendingLists.begin();
            SendLadder(first->first, *first->second);
            // Erased only after the send, which still reads the id and the list from this entry.
            m_pendingLists.Erase(first);
        }
    } else if (m_ladderState == 3 && LxTime(nullptr) - m_lastQuery > kLadderIdleSeconds) {
        LeaveLadderService();
    }
    // Runs in every ladder state, even when nothing was sent, so that answers to earlier requests
    // still come in.
    if (m_table) m_table->PumpService(kLadderService, 0, 0, budgetMs);
    return true;
}

bool CServicesModule::PersistentPoll(uint32_t budgetMs) {
    return m_table && m_table->PumpService(kPersistentService, 0, 0, budgetMs);
}

// Tells the ladder callback that each waiting request failed, giving its id, and then empties the
// queue. The requests are not tried again.
void CServicesModule::FailPending() {
    for (auto& pending : m_pendingLists)
        RaiseSlot(m_ladder->m_QueryResult, uint8_t(PWFAIL), kNotDelivered, pending.first);
    m_pendingLists.Clear();
}

// Success only changes the state; the queued requests are sent by the next LadderPoll. On failure
// the state goes back to 1 before the callbacks run, so a later query can start a new join.
void CServicesModule::OnLadderConnectResult(uint8_t status) {
    if (status == PWSUCCESS) {
        m_ladderState = 3;
        return;
    }
    m_ladderState = 1;
    FailPending();
}

void CServicesModule::OnLadderClosed() {
    m_ladderState = 1;
    FailPending();
    // Requests already sent fail too, not just the waiting ones. Once m_sent is empty, a late
    // answer to one of them finds no entry and is refused by OnLadderReply.
    for (auto& sent : m_sent) RaiseSlot(m_ladder->m_QueryResult, uint8_t(PWFAIL), kNotDelivered, sent.second);
    m_sent.clear();
}

void CServicesModule::AddOutstandingCall(uint32_t callId, RemoteCallFn callback, uint32_t user,
                                         const CallContextRef& context) {
    RemoteCall* call = new RemoteCall;
    call->callback = callback;
    call->user = user;
    call->context = context;
    auto found = m_calls.find(callId);
    // A call already waiting under this id is dropped without its callback being run, and the new
    // one takes its place.
    if (found != m_calls.end()) m_calls.Erase(found);
    m_calls.insert(std::make_pair(callId, call));
}

// Ends both the queued calls and those waiting for an answer. Each callback gets
// kRemoteCallsFailed with null records and a count of 0; a call without a callback is just
// dropped.
void CServicesModule::FailRemoteCalls() {
    m_remoteState = 1;
    for (RemoteCall* call : m_callQueue)
        if (call->callback) call->callback(call->user, kRemoteCallsFailed, nullptr, 0);
    m_callQueue.Clear();
    for (auto& call : m_calls)
        if (call.second->callback) call.second->callback(call.second->user, kRemoteCallsFailed, nullptr, 0);
    m_calls.Clear();
}

// Hands the outcome of a connection to the service it names. Other names are ignored, and only
// persistent data passes the code on to its callback.
void CServicesModule::OnConnectResult(const char* service, uint8_t status, int32_t code) {
    if (std::strcmp(service, kLadderService) == 0) {
        OnLadderConnectResult(status);
    } else if (std::strcmp(service, kPersistentService) == 0) {
        // Set before the callback is raised, so a handler that asks PersistentConnected gets the
        // new state.
        m_persistentConnected = status == PWSUCCESS ? 1 : 0;
        RaiseSlot(m_persistent->m_ConnectResult, status, code);
    } else if (std::strcmp(service, kRemoteAlgorithmService) == 0) {
        if (status == PWSUCCESS)
            m_remoteState = 3;
        else
            FailRemoteCalls();
    }
}

// ---- the services queue

bool CServicesModule::Handles(uint16_t type) {
    // Keep this list in step with the switch in Handle: a type accepted only here would be taken
    // off the queue there and then refused.
    switch (type) {
    case kServiceJoin:
    case kServiceServer:
    case LOGINWAITMODULE:
    case JOINWAITMODULE:
    case LOGIN:
    case kServiceConnectFailed:
    case kServiceClosed:
    case kPersistentRead:
    case kPersistentWrite:
    case kLadderQueryCode:
    case kRemoteAlgorithmReply: return true;
    default: return false;
    }
}

bool CServicesModule::Handle(uint16_t type) {
    // The message of the previous call lives until this point. The handlers therefore use names
    // and lists from m_current without copying, but must not keep them for a later call.
    delete m_current;
    m_current = m_queue ? m_queue->TakeByType(type) : nullptr;
    if (!m_current || m_current->m_type != kProxyRelayMessage) return false;
    switch (type) {
    case kServiceJoin: return OnJoinAnswer();
    case kServiceServer: return OnServerAnswer();
    case LOGINWAITMODULE: return OnLoginWaitModule();
    // These two need no work beyond being taken off the queue.
    case JOINWAITMODULE:
    case LOGIN: return true;
    case kServiceConnectFailed: return OnConnectFailed();
    case kServiceClosed: return OnClosed();
    case kLadderQueryCode: return OnLadderReply();
    case kPersistentRead:
    case kPersistentWrite: return OnPersistent(type);
    case kRemoteAlgorithmReply: return OnRemoteAlgorithm();
    default: return false;
    }
}

// [status, [type, list]]: the status and the list of a relayed reply of the expected type.
static bool Relayed(const CCurMessage& message, uint16_t type, int32_t& status, clDataList*& inner) {
    int32_t answered = 0;
    // Any status other than the two known ones is refused, so the callers may treat whatever is
    // not PWFAIL as success.
    if (!message.m_list->GetLong(0, status) || (status != PWSUCCESS && status != PWFAIL) ||
        !message.m_list->GetListItem(1, inner) || !inner->GetLong(0, answered) || answered != type)
        return false;
    return true;
}

bool CServicesModule::OnJoinAnswer() {
    int32_t status = 0;
    clDataList* inner = nullptr;
    clDataList* items = nullptr;
    if (!m_table || !Relayed(*m_current, kServiceJoin, status, inner) || !inner->GetListItem(1, items))
        return false;
    const char* name = nullptr;
    uint16_t x = 0, y = 0;
    // A failed answer has one more item in front: name, x and y are then items 1 to 3. In a
    // successful one they are items 0 to 2, and the server list is item 3.
    unsigned at = status == PWFAIL ? 1 : 0;
    if (!items->GetStringItem(at, name) || !items->GetShort(at + 1, x) || !items->GetShort(at + 2, y))
        return false;
    if (status == PWFAIL) {
        m_table->ConnectService(name, x, y); // with no server: the connect-failed notice
        return true;
    }
    clDataList* servers = nullptr;
    if (!items->GetListItem(3, servers)) return false;
    for (unsigned i = 0; i < servers->Count(); i++) {
        clDataList* server = nullptr;
        uint16_t id = 0;
        const char* address = nullptr;
        uint32_t port = 0;
        // An incomplete server entry is skipped and the rest are still used.
        if (!servers->GetListItem(i, server) || !server->GetShort(0, id) ||
            !server->GetStringItem(1, address) || !server->GetLong(2, port))
            continue;
        m_table->AddServer(id, address, port);
        m_table->AddService(id, name, x, y);
    }
    // Called once, after the whole list is in the table, so that every server added above is known
    // to it.
    m_table->ConnectService(name, x, y);
    return true;
}

// The router's answer about a server: success goes on to the login, and failure is passed to the
// table with the code from item 1.
bool CServicesModule::OnServerAnswer() {
    int32_t status = 0, code = 0;
    uint16_t server = 0;
    clDataList* inner = nullptr;
    clDataList* items = nullptr;
    if (!m_table || !Relayed(*m_current, kServiceServer, status, inner) || !inner->GetListItem(1, items) ||
        !items->GetShort(0, server))
        return false;
    if (status == PWSUCCESS) return m_table->LoginServer(server);
    items->GetLong(1, code);
    return m_table->ServerGrantFailed(server, code);
}

// The server id is the last item of the reported list; a failure's code its first.
bool CServicesModule::OnLoginWaitModule() {
    int32_t status = 0, code = 0;
    uint16_t server = 0;
    clDataList* inner = nullptr;
    clDataList* items = nullptr;
    // The count is unsigned, so an empty list has to be ruled out before 1 is subtracted from it.
    if (!m_table || !Relayed(*m_current, LOGINWAITMODULE, status, inner) || !inner->GetListItem(1, items) ||
        items->Count() == 0 || !items->GetShort(items->Count() - 1, server))
        return false;
    // With a single item, that item is the server id and not a code. [12, 3] means code 12 for
    // server 3, while [3] leaves the code at 0.
    if (status == PWFAIL && items->Count() > 1) items->GetLong(0, code);
    char service[kServiceNameSize] = "";
    // A server without a known service ends the handling here, before the table is marked or the
    // router told.
    if (!m_table->ServiceNameOfServer(server, service)) return false;
    // The table is marked before OnConnectResult opens the ladder state, so requests sent from
    // then on find the server logged in.
    if (status == PWSUCCESS) m_table->MarkLoggedIn(server);
    clDataList which, body;
    which.AddNumber(server);
    body.AddNumber(status == PWSUCCESS ? kServiceLoggedIn : kServiceLoginFailed);
    body.AddList(which);
    if (m_router) m_router->Send(kProxyRelayMessage, kRouterRouting, &body);
    OnConnectResult(service, uint8_t(status), code);
    return true;
}

bool CServicesModule::OnConnectFailed() {
    clDataList* items = nullptr;
    const char* name = nullptr;
    if (!m_current->m_list->GetListItem(1, items) || !items->GetStringItem(0, name)) return false;
    // The message is read for its service name only; the callbacks get the fixed code
    // kNotDelivered.
    OnConnectResult(name, PWFAIL, kNotDelivered);
    return true;
}

bool CServicesModule::OnClosed() {
    int32_t head = 0;
    clDataList* items = nullptr;
    const char* name = nullptr;
    if (!m_current->m_list->GetLong(0, head) || head != kServiceClosed ||
        !m_current->m_list->GetListItem(1, items) || !items->GetStringItem(0, name))
        return false;
    // Each service cleans up its own way: the ladder fails waiting and sent requests, persistent
    // data clears its flag before raising the slot, and remote calls all fail.
    if (std::strcmp(name, kLadderService) == 0) OnLadderClosed();
    if (std::strcmp(name, kPersistentService) == 0) {
        m_persistentConnected = 0;
        RaiseSlot(m_persistent->m_Disconnection);
    }
    if (std::strcmp(name, kRemoteAlgorithmService) == 0) FailRemoteCalls();
    return true;
}

// Reads [1, [id, status, columns, rows]]. Returns 0 and a new object that the caller then owns, or
// an error with results left null: 7 for a wrong first number, 1 for a missing part, 2 for a
// repeated column, 3 for a row of the wrong width.
int CServicesModule::ParseLadderResults(const clDataList& list, CLadderResults*& results) {
    int32_t one = 0, id = 0, statusWord = 0;
    clDataList* inner = nullptr;
    clDataList* columns = nullptr;
    clDataList* rows = nullptr;
    if (!list.GetLong(0, one) || one != 1) return 7;
    if (!list.GetListItem(1, inner) || !inner->GetLong(0, id) || !inner->GetLong(1, statusWord) ||
        !inner->GetListItem(2, columns) || !inner->GetListItem(3, rows))
        return 1;
    results = new CLadderResults(id, statusWord);
    int error = 0;
    for (unsigned i = 0; i < columns->Count() && !error; i++) {
        clDataList* column = nullptr;
        // One byte more than the longest text, for the terminator. The type has to be readable but
        // is not stored.
        char name[kLadderTextMax + 1], type[kLadderTypeMax + 1];
        if (!columns->GetListItem(i, column) || !column->GetString(0, name) || !column->GetString(1, type))
            error = 1;
        else if (!results->AddColumn(name))
            error = 2;
    }
    for (unsigned i = 0; i < rows->Count() && !error; i++) {
        clDataList* row = nullptr;
        if (!rows->GetListItem(i, row)) {
            error = 1;
            break;
        }
        ExtAlloc::vector<ExtAlloc::string> values;
        for (unsigned j = 0; j < row->Count(); j++) {
            char value[kLadderTextMax + 1];
            // An unreadable value ends the row here, and AddRow then compares the values read so
            // far with the number of columns.
            if (!row->GetString(j, value)) break;
            values.push_back(ExtAlloc::string(value));
        }
        if (!results->AddRow(values)) error = 3;
    }
    // One bad column or row discards everything, so a caller never sees part of a table.
    if (error) {
        delete results;
        results = nullptr;
    }
    return error;
}

// Results are kept under the id of the request that was sent with that number, whatever id the
// answer carries, so an answer can neither land under another request nor name one never made.
bool CServicesModule::OnLadderReply() {
    int32_t status = 0;
    uint32_t number = 0;
    clDataList* inner = nullptr;
    clDataList* part1 = nullptr;
    if (!Relayed(*m_current, kLadderQueryCode, status, inner) || !inner->GetListItem(1, part1) ||
        !inner->GetLong(2, number))
        return false;
    auto sent = m_sent.find(number);
    if (sent == m_sent.end()) return false;
    int32_t id = sent->second;
    // Removed before the callback runs, so a second answer with the same number is refused.
    m_sent.erase(sent);
    int32_t code = 0;
    if (status == PWFAIL) {
        part1->GetLong(0, code);
    } else {
        CLadderResults* results = nullptr;
        int error = ParseLadderResults(*part1, results);
        if (error) {
            status = PWFAIL;
            // Missing parts give 64 and a wrong first number 63. A repeated column or a wrong row
            // width gives PWFAIL with code 0, so handlers must go by the status and not by the
            // code.
            code = error == 1 ? 64 : error == 7 ? 63 : 0;
        } else {
            results->m_id = id;
            // Any older results under this id make way first, so that Results returns the new
            // ones.
            FreeResults(id);
            m_results.insert(std::make_pair(id, results));
        }
    }
    RaiseSlot(m_ladder->m_QueryResult, uint8_t(status), code, id);
    return true;
}

// A read's length must be the data item's own size before anything is allocated.
bool CServicesModule::OnPersistent(uint16_t type) {
    int32_t status = 0, code = 0, value = 0;
    clDataList* inner = nullptr;
    clDataList* part1 = nullptr;
    if (!Relayed(*m_current, type, status, inner) || !inner->GetListItem(1, part1) ||
        !inner->GetLong(2, value))
        return false;
    if (status == PWFAIL) part1->GetLong(0, code);
    // Write answers are reported whether or not the service counts as connected; the flag is
    // checked for reads only.
    if (type == kPersistentWrite) {
        RaiseSlot(m_persistent->m_WriteResult, uint8_t(status), code, value);
        return true;
    }
    if (!m_persistentConnected) return false;
    int32_t length = 0;
    uint8_t* block = nullptr;
    if (status == PWSUCCESS) {
        const clDataBin* data = nullptr;
        if (!part1->GetLong(1, length) || length < 0 || length > kPersistentMax ||
            !part1->GetBinaryItem(0, data) || data->Size() != uint32_t(length))
            return false;
        if (length) {
            // The extra byte holds a zero after the data: 5 bytes of data take 6, and the callback
            // is still told 5. An empty item allocates nothing and is reported as null with length
            // 0.
            block = AllocBytes(size_t(length) + 1);
            std::memcpy(block, data->data(), size_t(length));
            block[length] = 0;
        }
    }
    RaiseSlot(m_persistent->m_ReadResult, uint8_t(status), code, value, static_cast<const uint8_t*>(block),
              length);
    // Freed as soon as the slot has been raised, so a handler must copy whatever it wants to keep.
    ExtAlloc::Free(block);
    return true;
}

bool CServicesModule::OnRemoteAlgorithm() {
    int32_t status = 0;
    uint32_t callId = 0;
    clDataList* inner = nullptr;
    clDataList* part1 = nullptr;
    if (!Relayed(*m_current, kRemoteAlgorithmReply, status, inner) || !inner->GetListItem(1, part1) ||
        !inner->GetLong(2, callId))
        return false;
    auto found = m_calls.find(callId);
    if (found == m_calls.end()) return false;
    // Copied before the record is erased; the copy also holds a reference to the context, which
    // keeps it alive through the callback. With the record gone, the callback may add a new call
    // under the same id.
    RemoteCall call = *found->second;
    m_calls.Erase(found);
    uint32_t result = kRemoteCallBadForm;
    ExtAlloc::vector<uint8_t> records;
    int32_t count = 0, form = 0;
    clDataList* outer = nullptr;
    clDataList* values = nullptr;
    if (status == PWFAIL) {
        int32_t code = 0;
        part1->GetLong(0, code);
        // The code fills the low bits of the failure base: code 5 becomes 0x82230005.
        result = kRemoteCallFailure | uint32_t(code);
    } else if (part1->GetLong(0, form) && form == 1 && part1->GetListItem(1, outer) &&
               outer->GetListItem(0, values)) {
        result = kRemoteCallSuccess;
        for (unsigned i = 0; i < values->Count(); i++) {
            int32_t v = 0;
            // Stops at the first item that is not a number; the values before it are still
            // delivered as a success.
            if (!values->GetLong(i, v)) break;
            // Each value becomes 8 bytes, four zeros and then the number with its low byte first.
            // 258 gives 0 0 0 0 2 1 0 0.
            const uint8_t record[8] = {
                0, 0, 0, 0, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            records.insert(records.end(), record, record + 8);
            count++;
        }
    }
    if (call.callback) call.callback(call.user, result, count ? records.data() : nullptr, count);
    return true;
}
