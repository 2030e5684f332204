// The remote-services module: the ladder's requests and results, persistent data's answers and
// remote algorithm calls, reached through the server table and its proxy connections.
#pragma once

#include "online_sdk/callback_slots.h"
#include "online_sdk/module_queue.h"
#include "online_sdk/service_proxy_table.h"

#include <cstdint>
#include <ctime>

// These names are sent to the router and compared exactly with those in its answers, so their
// spelling must not be changed.
constexpr const char* kLadderService = "ladderquery";
constexpr const char* kPersistentService = "persistantdata";
constexpr const char* kRemoteAlgorithmService = "remotealgorithm";
constexpr uint16_t kPersistentRead = 1025;
constexpr uint16_t kPersistentWrite = 1026;
constexpr uint16_t kRemoteAlgorithmReply = 1537;
constexpr size_t kLadderNameSize = 33;
// The two limits below count characters without the terminator, so buffers add 1. kLadderNameSize,
// in contrast, already includes it.
constexpr size_t kLadderTextMax = 128;
constexpr size_t kLadderTypeMax = 32;
constexpr unsigned kLadderSendsPerPoll = 24;
constexpr int kLadderIdleSeconds = 120;
constexpr int32_t kNotDelivered = 55;
constexpr int32_t kPersistentMax = 1 << 20; // the largest persistent block taken

// Results given to a remote call's callback. The failures have the top bit set and the success
// does not; kRemoteCallFailure is a base that the reply's code is combined with.
constexpr uint32_t kRemoteCallsFailed = 0x82236214;
constexpr uint32_t kRemoteCallFailure = 0x82230000;
constexpr uint32_t kRemoteCallSuccess = 0x02230000;
constexpr uint32_t kRemoteCallBadForm = 0x8223FFFF;

// The ladder field readers' results.
constexpr int kFieldOk = 0;
constexpr int kFieldNotNumber = 4;
constexpr int kFieldNoRow = 5;
constexpr int kFieldNoColumn = 6;

// One ladder question, kept by the module and reused from query to query. Fill it in after
// SetupLadderRequest, which resets it, and before LadderQuery, which copies it into a list.
class CLadderRequest : public clExtalloc_Override_Baseclass {
public:
    void Clear();
    bool SetPaging(int32_t first, int32_t count);
    bool SetPlayerNames(const char* const* names, int32_t count, bool flag);
    void ToList(int32_t requestId, clDataList& list) const;

    char m_name[kLadderNameSize] = "";
    int32_t m_a = 0, m_b = 0;
    // Decides what ToList sends: 3 for the first and count pair, 2 or 4 for the player names.
    int32_t m_mode = 3;
    uint32_t m_optional = 0;
    int32_t m_count = 10;
    int32_t m_first = 0;
    ExtAlloc::vector<ExtAlloc::string> m_names;
};

class CLadderEntry : public clExtalloc_Override_Baseclass {
public:
    ExtAlloc::map<ExtAlloc::string, ExtAlloc::string> m_fields;
};

// The table from one ladder reply. Columns come first, then rows, and the field readers look only
// at the row chosen by m_selected.
class CLadderResults : public clExtalloc_Override_Baseclass {
public:
    CLadderResults(int32_t id, int32_t status) : m_id(id), m_status(status) {}
    bool AddColumn(const char* name);
    bool AddRow(const ExtAlloc::vector<ExtAlloc::string>& values);
    int GetFieldInt(const char* column, int32_t& value) const;
    int GetFieldText(const char* column, char* buffer, size_t size) const;

    // Starts as the id found in the answer; OnLadderReply replaces it with the id of the request
    // it matched.
    int32_t m_id;
    int32_t m_status;
    ExtAlloc::vector<ExtAlloc::string> m_columns;
    clPointerList<CLadderEntry> m_rows;
    // Set this to a row index before reading fields. It has to stay below the number of rows; -1
    // makes the readers return kFieldNoRow.
    int32_t m_selected = -1;
};

// A remote call's record: the caller's callback, its value and a counted context.
typedef void (*RemoteCallFn)(uint32_t user, uint32_t result, const uint8_t* records, int32_t count);
// Deleted through this base class by the last CallContextRef, hence the virtual destructor. The
// count is a plain integer, so references to one context belong on one thread.
struct CallContext {
    virtual ~CallContext() = default;
    int64_t references = 0;
};
class CallContextRef {
public:
    CallContextRef() = default;
    // A new context has a count of 0, and the first reference makes it 1. From then on the
    // references own it, and nobody else may delete it.
    explicit CallContextRef(CallContext* context) : m_context(context) {
        if (m_context) m_context->references++;
    }
    CallContextRef(const CallContextRef& other) : CallContextRef(other.m_context) {}
    CallContextRef& operator=(const CallContextRef& other) {
        // Without this test, assigning the only reference to itself would delete the context and
        // then use it.
        if (this != &other) {
            Release();
            m_context = other.m_context;
            if (m_context) m_context->references++;
        }
        return *this;
    }
    ~CallContextRef() { Release(); }
    void Release() {
        if (m_context && --m_context->references == 0) delete m_context;
        // Cleared so that another Release, such as the one in the destructor, does not count down
        // twice.
        m_context = nullptr;
    }

private:
    CallContext* m_context = nullptr;
};
struct RemoteCall : public virtual ExtAlloc::OverrideAllocOperators {
    RemoteCallFn callback = nullptr;
    uint32_t user = 0;
    CallContextRef context;
};

class CServicesModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // The two callback objects exist for the module's whole life, so the slots can be set before
    // Init and the code raises them without a null check.
    CServicesModule() : m_persistent(new clPersistentCB), m_ladder(new clLadderQueryCB) {}
    virtual ~CServicesModule();
    CServicesModule(const CServicesModule&) = delete;
    CServicesModule& operator=(const CServicesModule&) = delete;

    bool Init(CConnection* router, CMsgQueue* queue, clProxyHandler* handler, const char* userName,
              const char* versionId);
    bool SetupLadderRequest(const char* name, int32_t a, int32_t b);
    int32_t LadderQuery();
    // Has to be called again and again: queued requests are sent only from here, and the idle time
    // is checked here.
    bool LadderPoll(uint32_t budgetMs);
    bool PersistentPoll(uint32_t budgetMs);
    void FailRemoteCalls();
    // The router connection went: the server table that holds it goes too.
    void RouterLost();
    // A remote call waiting for its answer (the services make none; kept for the replies' path).
    void AddOutstandingCall(uint32_t callId, RemoteCallFn callback, uint32_t user,
                            const CallContextRef& context);

    // Takes one message of this type off the queue. False means that there was none or that its
    // content was refused; a refused message is not put back.
    bool Handle(uint16_t type);
    static bool Handles(uint16_t type);

    CLadderRequest* Request() const { return m_request; }
    CLadderResults* Results(int32_t id) const;
    bool FreeResults(int32_t id);
    CServiceProxyTable* Table() const { return m_table; }
    clPersistentCB& PersistentCallbacks() { return *m_persistent; }
    clLadderQueryCB& LadderCallbacks() { return *m_ladder; }
    int LadderState() const { return m_ladderState; }
    size_t PendingCount() const { return m_pendingLists.size(); }
    bool PersistentConnected() const { return m_persistentConnected != 0; }

private:
    void JoinLadderService();
    void LeaveLadderService();
    void SendLadder(int32_t id, const clDataList& list);
    void OnLadderConnectResult(uint8_t status);
    void OnLadderClosed();
    void FailPending();
    void OnConnectResult(const char* service, uint8_t status, int32_t code);
    bool OnJoinAnswer();
    bool OnServerAnswer();
    bool OnLoginWaitModule();
    bool OnConnectFailed();
    bool OnClosed();
    bool OnLadderReply();
    bool OnPersistent(uint16_t type);
    bool OnRemoteAlgorithm();
    int ParseLadderResults(const clDataList& list, CLadderResults*& results);

    CConnection* m_router = nullptr;
    CServiceProxyTable* m_table = nullptr;
    clProxyHandler* m_handler = nullptr;
    CMsgQueue* m_queue = nullptr;
    CCurMessage* m_current = nullptr;
    clPersistentCB* m_persistent;
    clLadderQueryCB* m_ladder;
    uint32_t m_counter = 0;
    CLadderRequest* m_request = nullptr;
    // Keyed by request id. An entry stays until FreeResults or a newer reply for the same id
    // removes it.
    clPointerMap<int32_t, CLadderResults> m_results;
    clPointerMap<int32_t, clDataList> m_pendingLists; // ladder requests waiting for the service
    ExtAlloc::map<uint32_t, int32_t> m_sent;          // send number -> request id
    time_t m_lastQuery = 0;
    // 1 is not joined, 2 is waiting for the join, 3 is ready to send. Queries made in the first
    // two states wait in m_pendingLists.
    int m_ladderState = 1;
    // Becomes 3 when the remote algorithm service connects and 1 when its connection fails or
    // closes.
    int m_remoteState = 0;
    clPointerList<RemoteCall> m_callQueue;
    // Calls waiting for an answer, by call id. A reply whose id is not here is refused.
    clPointerMap<uint32_t, RemoteCall> m_calls;
    uint8_t m_persistentConnected = 0; // a 1025 answer is taken only while this is set
};
