// The 3D board scene: engine start and stop, camera, lights, background, the scene table, the
// tile objects and the frame loop's render.
#include "view/board_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "shell/app_state.h"
#include "shell/layout_cameras.h"
#include "view/board_pick.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

sCamera BoardCamera(nullptr, nullptr, 0, 0, 1, 1, 200, 1, 0.15f, 1);

namespace {

// A world made by the program: a plain object whose only addition is its deleting destructor.
class CWorldObject : public sObject {
public:
    CWorldObject() : sObject(nullptr, nullptr) {}
};

// ---- engine state

HWND s_hViewWindow = nullptr;
bool s_bEngineRunning = false;
sObject* s_pWorld = nullptr;
sMaterial* s_pBackground = nullptr;
sPoint s_BackgroundQuad[4] = {};
cEngAnswer* s_pSceneLoader = nullptr;
sObject* s_SceneTable[kSceneSlots] = {};
bool s_bFramesMovable = true;
// The last frame the main loop presented (the renderer's count of frames drawn), none after the
// view started or changed size: a frame the renderer did not draw anew is already on the screen.
constexpr int kNoFramePresented = -1;
int s_nPresentedFrame = kNoFramePresented;

constexpr Vector3 kBoardFrameDefault = {0, 3.0f, 0.74f};
constexpr Vector3 kRackFrameDefault = {-1.0f, -8.6f, 10.0f};
constexpr Vector3 kBoardFrameClassRoom = {-7.0f, 3.0f, 0};
constexpr Vector3 kRackFrameClassRoom = {-6.4525f, -7.8061f, 10.0f};
Vector3 s_BoardFramePosition = kBoardFrameDefault;
Vector3 s_RackFramePosition = kRackFrameDefault;

// Fixed names of slots 0-24; slots 25-102 are the letter families.
const char* const kFixedSlotNames[kSlotNewTiles] = {
    "Shuffle",        "Exchange",      "pass",           "Cancel",     "evaluate",
    "play",           "Shuffle selec", "Exchange selec", "pass selec", "Cancel selec",
    "evaluate selec", "play selec",    "hallo",          "Board",      "Rack",
    "workingarea",    "ARROW_ DOWN",   "ARROW_ACROSS",   "bag",        "workingarea_frame",
    "Rack_frame",     "Board_frame",   "BLANK",          "blanc",      "noir"};

// The letter families in the order a three-character name is tried.
struct LetterFamily {
    char prefix;
    int firstSlot;
};
constexpr LetterFamily kLetterFamilies[] = {
    {'R', kSlotBlankTiles}, {'N', kSlotNewTiles}, {'V', kSlotPlayedTiles}};

// The objects that ShowBoardObjects and HideBoardObjects turn on and off.
constexpr int kBoardObjectSlots[] = {
    kSlotBoardFrame,  kSlotBoard,   kSlotRackFrame, kSlotRack, kSlotWorkingAreaFrame,
    kSlotWorkingArea, kSlotShuffle, kSlotExchange,  kSlotPass};
constexpr int kRackObjectSlots[] = {kSlotRackFrame, kSlotRack, kSlotShuffle, kSlotExchange, kSlotPass};

sObject* Slot(int n) {
    return n >= 0 && n < kSceneSlots ? s_SceneTable[n] : nullptr;
}

void Detach(sObject* object) {
    if (object && object->m_pParent) object->m_pParent->RemoveChild(object, 0, 0);
}

// The table slot of a scene object's name, -1 when the table has none.
int SlotOfName(const char* name) {
    if (std::strlen(name) == 3 && name[1] == '_' && name[2] >= 'A' && name[2] <= 'Z') {
        for (const LetterFamily& family : kLetterFamilies)
            if (name[0] == family.prefix) return family.firstSlot + (name[2] - 'A');
        return -1;
    }
    for (int n = 0; n < kSlotNewTiles; ++n) {
        // "bag" is compared exactly, every other fixed name without regard to case.
        bool same = n == kSlotBag ? std::strcmp(name, kFixedSlotNames[n]) == 0
                                  : strcasecmp(name, kFixedSlotNames[n]) == 0;
        if (same) return n;
    }
    return -1;
}

// Before a scene's objects go, every room's grids give back their tile objects and binding.
void UnbindRoomGrids() {
    for (int room = 0; room < 5; ++room) {
        RoomContext* context = GetRoomContext(room);
        if (!context) continue;
        for (CTileGrid3D* grid : {context->boardGrid, context->rackGrid, context->workGrid})
            if (grid) grid->UnbindSceneObject();
    }
}

void PlaceFrame(sObject* frame, const Vector3& position) {
    frame->m_tLocal.m_vPosition = position;
    frame->m_bChanged = 1;
    frame->UpdateMatrix(1);
}

// Hangs the frame under the world where the file put it and its surfaces under it, then moves
// it to its position, so that the surfaces go with it.
void HangFrame(sObject* frame, std::initializer_list<int> children) {
    s_pWorld->AddChild(frame);
    frame->m_bChanged = 1;
    frame->UpdateMatrix(1);
    for (int n : children)
        if (Slot(n)) ReparentKeepingPlace(frame, Slot(n));
}

void CopyLocalPosition(int from, std::initializer_list<int> to) {
    if (!Slot(from)) return;
    for (int n : to)
        if (Slot(n)) {
            Slot(n)->m_tLocal.m_vPosition = Slot(from)->m_tLocal.m_vPosition;
            Slot(n)->m_bChanged = 1;
        }
}

// The three button places under the rack frame; the buttons not shown take their place's position.
void PlaceRackButtons(sObject* rackFrame) {
    auto hang = [&](int n) {
        if (Slot(n)) ReparentKeepingPlace(rackFrame, Slot(n));
    };
    if (Slot(kSlotShuffle) && Slot(kSlotCancel)) {
        hang(kSlotShuffle);
        CopyLocalPosition(kSlotShuffle,
                          {kSlotCancel, kSlotPressed + kSlotCancel, kSlotPressed + kSlotShuffle});
    } else if (Slot(kSlotShuffle)) {
        hang(kSlotShuffle);
        CopyLocalPosition(kSlotShuffle, {kSlotPressed + kSlotShuffle});
    }
    if (Slot(kSlotExchange) && Slot(kSlotEvaluate)) {
        hang(kSlotExchange);
        CopyLocalPosition(kSlotExchange,
                          {kSlotEvaluate, kSlotPressed + kSlotEvaluate, kSlotPressed + kSlotExchange});
    }
    if (Slot(kSlotPass) && Slot(kSlotPressed + kSlotPlay) && Slot(kSlotGlow)) {
        hang(kSlotPass);
        CopyLocalPosition(kSlotPass,
                          {kSlotPlay, kSlotPressed + kSlotPlay, kSlotPressed + kSlotPass, kSlotGlow});
    } else if (Slot(kSlotPass)) {
        hang(kSlotPass);
        CopyLocalPosition(kSlotPass, {kSlotPressed + kSlotPass});
        if (Slot(kSlotPlay)) CopyLocalPosition(kSlotPass, {kSlotPlay, kSlotPressed + kSlotPlay});
    }
}

// Reads a whole file for the texture manager; false when it cannot be read.
bool ReadWholeFile(const char* path, std::string* data) {
    std::string hostPath;
    if (!ResolveScenePath(path, &hostPath)) return false;
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    data->clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data->append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The texture of that name, from the manager or read from its file; none when it cannot be had.
sTexture* LoadTexture(const char* path, DWORD flags, DWORD format) {
    if (sTexture* texture = Tex.GetTexture(path)) return texture;
    std::string data;
    if (!ReadWholeFile(path, &data)) return nullptr;
    return Tex.AddTexture(path, data.data(), data.size(), flags, format, 0, 0, 2, 0, 1);
}

void SetQuadColours(DWORD top, DWORD bottom) {
    s_BackgroundQuad[0].colour = s_BackgroundQuad[1].colour = ColorToVector(top);
    s_BackgroundQuad[2].colour = s_BackgroundQuad[3].colour = ColorToVector(bottom);
}

void ReleaseBackgroundTexture() {
    if (s_pBackground && s_pBackground->m_pTexture) {
        s_pBackground->m_pTexture->Release();
        s_pBackground->m_pTexture = nullptr;
    }
}

// One render: the world advanced, the background painted, the depth cleared, the scene drawn.
void RenderOnce(float seconds) {
    if (s_pWorld) s_pWorld->Action(seconds);
    BoardCamera.SetActive();
    if (s_pBackground) {
        BeginDrawPrimitive(s_pBackground, 4, false);
        DrawPrimitive(s_BackgroundQuad, true);
        EndDrawPrimitive();
    }
    BoardCamera.ClearViewport(CLEAR_DEPTH, 0xFF0000FF, 0);
    BoardCamera.Render();
    BoardCamera.SetActive();
}

} // namespace

const char* SceneSlotName(int slot) {
    static char s_szName[4];
    if (slot < 0 || slot >= kSceneSlots) return "";
    if (slot < kSlotNewTiles) return kFixedSlotNames[slot];
    for (const LetterFamily& family : kLetterFamilies)
        if (slot >= family.firstSlot && slot < family.firstSlot + 26) {
            s_szName[0] = family.prefix;
            s_szName[1] = '_';
            s_szName[2] = static_cast<char>('A' + slot - family.firstSlot);
            s_szName[3] = 0;
        }
    return s_szName;
}

// ---- engine start and stop

void Start3DView(HWND window) {
    if (s_hViewWindow) return;
    s_hViewWindow = window;
    RECT desktop = {0, 0, 0, 0};
    GetClientRect(GetDesktopWindow(), &desktop);
    if (!Init3DEngine(desktop.right - desktop.left, desktop.bottom - desktop.top, kBoardViewDepth, 0, window,
                      1, 256)) {
        MessageBoxA(window, "Can not initialize 3D engine", "Error", MB_OK);
        return;
    }
    BoardCamera.m_tView.Init(1, 1);
    BoardCamera.m_tView.m_vPosition = {0, 0, 45};
    BoardCamera.m_tView.m_vDirection = {0, 0, -45};
    BoardCamera.m_tView.m_vUp = {0, 1, 0};
    BoardCamera.m_tView.GetMatrix(MATRIX_FROM_DIRECTION);
    BoardCamera.EnableSpecular(true, 0.15625f);
    if (window) SetWindowLongPtrA(window, 0, 1);
    s_bEngineRunning = true;
    s_nPresentedFrame = kNoFramePresented;

    s_pWorld = new CWorldObject();
    sAutoList::Remove(s_pWorld);
    BoardCamera.SetWorld(s_pWorld);
    s_pBackground = new sMaterial(-1, 0, 0, 0, 0, 0, nullptr, nullptr);
    s_pBackground->AddRef();
    sAmbientLight* ambient = new sAmbientLight(s_pWorld, 0x404040FF, 1.0f);
    sParallelLight* parallel = new sParallelLight(s_pWorld, 0xFFFFFFFF, 1.0f);
    BoardCamera.ClearLights();
    parallel->AddRef();
    ambient->AddRef();
    BoardCamera.AddLight(parallel);
    BoardCamera.AddLight(ambient);
    parallel->m_tLocal.m_vPosition = {0, 100, 100};
    parallel->m_tLocal.SetRotation({-static_cast<float>(M_PI) / 4, -static_cast<float>(M_PI) / 2, 0},
                                   AXIS_MODE_PITCH_ROLL_YAW);
    parallel->m_bChanged = 1;

    // The background quad as white over black until a room gives it a picture.
    for (int i = 0; i < 4; ++i) s_BackgroundQuad[i].alpha = 1;
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) s_BackgroundQuad[i].u = uv[i][0], s_BackgroundQuad[i].v = uv[i][1];
    SetQuadColours(0xFFFFFFFF, 0);

    ClearDragList();
    s_BoardFramePosition = kBoardFrameDefault;
    s_RackFramePosition = kRackFrameDefault;
}

void ShutDown3DView() {
    if (!s_bEngineRunning) return;
    ReleaseBackgroundTexture();
    if (s_pBackground) s_pBackground->Release();
    s_pBackground = nullptr;
    ReleaseSceneObjects();
    // A load that failed has already dropped its loader.
    if (s_pSceneLoader) {
        s_pSceneLoader->Answer(0, 0, 0);
        delete s_pSceneLoader;
        s_pSceneLoader = nullptr;
    }
    BoardCamera.SetWorld(nullptr);
    BoardCamera.ClearLights();
    if (s_pWorld) s_pWorld->DeleteMe();
    s_pWorld = nullptr;
    Close3DEngine();
    s_bEngineRunning = false;
    if (s_hViewWindow && IsWindow(s_hViewWindow)) SetWindowLongPtrA(s_hViewWindow, 0, 0);
}

bool IsBoardViewStarted() {
    return s_bEngineRunning;
}

HWND GetBoardViewWindow() {
    return s_hViewWindow;
}

void ForgetBoardViewWindow() {
    if (!s_bEngineRunning) s_hViewWindow = nullptr;
}

void SetBoardViewRect(const RECT* rect) {
    if (!rect) return;
    s_nPresentedFrame = kNoFramePresented;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (s_hViewWindow)
        SetWindowPos(s_hViewWindow, nullptr, 0, 0, w, h, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOCOPYBITS);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    s_BackgroundQuad[0].position = {0, 0, 0};
    s_BackgroundQuad[1].position = {fw, 0, 0};
    s_BackgroundQuad[2].position = {fw, fh, 0};
    s_BackgroundQuad[3].position = {0, fh, 0};
    int W = 0, H = 0;
    if (!GetViewport(&W, &H) || W <= 0 || H <= 0) return;
    BoardCamera.SetParameters(0, 1 - fh / H, fw / W, 1, 200, 1, std::tan(static_cast<float>(M_PI) / 8), 1, 0,
                              0);
}

void ClearBoardViewport() {
    // The engine keeps no stencil buffer.
    BoardCamera.ClearViewport(CLEAR_COLOUR | CLEAR_DEPTH, 0, 0);
}

// ---- frames

void RenderBoardView(float seconds) {
    if (!s_bEngineRunning) return;
    RenderOnce(seconds);
    if (seconds != 0) return;
    // The immediate redraw: five renders with a presentation between two.
    for (int i = 1; i < 5; ++i) {
        BufferSwap();
        RenderOnce(seconds);
    }
}

void PresentBoardView() {
    if (s_bEngineRunning) BufferSwap();
}

void PresentChangedBoardView() {
    if (!s_bEngineRunning || !GetRenderTarget()) return;
    int frame = GetRasterisedFrameCount();
    if (frame == s_nPresentedFrame) return;
    BufferSwap();
    s_nPresentedFrame = frame;
}

void RedrawBoardViewIfVisible() {
    if (!s_hViewWindow || !IsWindow(s_hViewWindow) || !IsWindowVisible(s_hViewWindow)) return;
    RenderBoardView(0);
    PresentBoardView();
}

// ---- background

void SetBoardBackground(const char* bitmapPath, int textured, int room) {
    (void)room;
    if (!textured) {
        SetQuadColours(0xFFFFFFFF, 0);
        ReleaseBackgroundTexture();
        return;
    }
    if (!s_pBackground) return;
    ReleaseBackgroundTexture();
    // The picture's twin: the path with its last four characters replaced by ".tga"; a name too
    // short to have an extension has no twin.
    sTexture* texture = nullptr;
    size_t length = bitmapPath ? std::strlen(bitmapPath) : 0;
    if (length >= 4) {
        std::string path(bitmapPath, length - 4);
        path += ".tga";
        texture = LoadTexture(path.c_str(), 40, TEXTURE_FORMAT_BGRA32);
    }
    if (!texture) {
        char fallback[MAX_PATH];
        std::snprintf(fallback, sizeof fallback, "%s\\%s", GetWallpaperFolder(), "Standard.tga");
        texture = LoadTexture(fallback, 40, TEXTURE_FORMAT_BGRA32);
    }
    if (texture) {
        texture->AddRef();
        s_pBackground->m_pTexture = texture;
    }
    SetQuadColours(0xFFFFFFFF, 0xFFFFFFFF);
}

sTexture* GetBoardBackgroundTexture() {
    return s_pBackground ? s_pBackground->m_pTexture : nullptr;
}

// ---- the scene table

bool LoadBoardScene(const char* path, int show, int useLayoutFrames) {
    ReleaseSceneObjects();
    if (!s_pSceneLoader) s_pSceneLoader = new cEngAnswer(123);
    s_pSceneLoader->SetWorld(s_pWorld);
    if (!path || !s_pSceneLoader->Load(path)) {
        s_pSceneLoader->Answer(0, 0, 0);
        delete s_pSceneLoader;
        s_pSceneLoader = nullptr;
        return false;
    }
    // The loaded objects are the newest on the list: up to the camera made at start-up.
    for (sObject* o = sObject::globallist.GetHead(); o && !o->IsKindOf(CLASS_CAMERA);) {
        sObject* next = sAutoList::GetNext(o);
        if (o->m_szName[0]) {
            Detach(o);
            sAutoList::Remove(o);
            int slot = SlotOfName(o->m_szName);
            if (slot >= 0 && !s_SceneTable[slot])
                s_SceneTable[slot] = o;
            else
                o->DeleteMe(); // not shown: nothing holds it any more
        }
        o = next;
    }
    if (useLayoutFrames) {
        float board[3], rack[3];
        LoadBoardCamera(board);
        LoadRackCamera(rack);
        s_BoardFramePosition = {board[0], board[1], 0.74f};
        s_RackFramePosition = {rack[0], rack[1], 10.0f};
    } else {
        s_BoardFramePosition = kBoardFrameDefault;
        s_RackFramePosition = kRackFrameDefault;
    }
    if (sObject* frame = Slot(kSlotBoardFrame)) {
        HangFrame(frame, {kSlotBoard, kSlotWorkingArea});
        PlaceFrame(frame, s_BoardFramePosition);
        Vector3 none = {0, 0, 0};
        if (ClampToViewport(frame, &none, 1)) {
            s_BoardFramePosition = kBoardFrameDefault;
            float saved[3] = {s_BoardFramePosition.x, s_BoardFramePosition.y, s_BoardFramePosition.z};
            SaveBoardCamera(saved);
            PlaceFrame(frame, s_BoardFramePosition);
        }
    }
    if (sObject* frame = Slot(kSlotRackFrame)) {
        HangFrame(frame, {kSlotRack});
        PlaceRackButtons(frame);
        PlaceFrame(frame, s_RackFramePosition);
    }
    SetRackButtonState(kRackButtonsNoTiles);
    if (!show) HideBoardObjects();
    return true;
}

sObject* GetSceneObject(int n) {
    return Slot(n);
}

void HideSceneObject(int n) {
    Detach(Slot(n));
}

void DetachSceneObject(int n) {
    Detach(Slot(n));
}

void DetachSceneObjects() {
    for (sObject* o : s_SceneTable) Detach(o);
}

void ReleaseSceneObjects() {
    UnbindRoomGrids();
    ReleaseDraggedTiles();
    // Every object is detached before any is deleted, so that none goes with its parent.
    DetachSceneObjects();
    for (sObject*& o : s_SceneTable) {
        if (o) o->DeleteMe();
        o = nullptr;
    }
}

void SetObjectVisible(sObject* object, int visible) {
    if (object) object->m_bVisible = visible;
}

void ShowBoardObjects() {
    for (int n : kBoardObjectSlots) SetObjectVisible(Slot(n), 1);
}

void HideBoardObjects() {
    for (int n : kBoardObjectSlots) SetObjectVisible(Slot(n), 0);
}

void HideRackObjects() {
    for (int n : kRackObjectSlots) SetObjectVisible(Slot(n), 0);
}

void HideAllSceneObjects() {
    for (sObject* o : s_SceneTable) SetObjectVisible(o, 0);
}

void ResetFramePositions() {
    for (auto [n, position] :
         {std::pair{kSlotBoardFrame, kBoardFrameClassRoom}, std::pair{kSlotRackFrame, kRackFrameClassRoom}})
        if (sObject* frame = Slot(n)) {
            frame->m_tLocal.m_vPosition = position;
            frame->m_bChanged = 1;
        }
    s_bFramesMovable = false;
}

void SetFramesMovable(int movable) {
    s_bFramesMovable = movable != 0;
}

bool AreFramesMovable() {
    return s_bFramesMovable;
}

Vector3 GetBoardFramePosition() {
    return s_BoardFramePosition;
}

Vector3 GetRackFramePosition() {
    return s_RackFramePosition;
}

void SetBoardFramePosition(const Vector3& position) {
    s_BoardFramePosition = position;
}

void SetRackFramePosition(const Vector3& position) {
    s_RackFramePosition = position;
}

void ReparentKeepingPlace(sObject* parent, sObject* child) {
    if (!parent || !child) return;
    // The child's world transform is the one it had where it was.
    parent->UpdateMatrix(0);
    MatrixProductWithTranspose(&child->m_tLocal, parent->m_tWorld, child->m_tWorld);
    parent->AddChild(child);
    child->m_bChanged = 1;
    child->UpdateMatrix(1);
}

// ---- tile objects

void CreateTileObject(sObject* parent, sObject** tile, int code, int played, int releaseFirst) {
    if (!tile) return;
    if (releaseFirst && *tile) {
        Detach(*tile);
        (*tile)->DeleteMe();
        *tile = nullptr;
    }
    int slot = -1;
    if (code >= 'a' && code <= 'z')
        slot = (played ? kSlotPlayedTiles : kSlotNewTiles) + (code - 'a');
    else if (code >= 'A' && code <= 'Z')
        slot = kSlotBlankTiles + (code - 'A');
    else if (code == kCellOpenBlank)
        slot = kSlotBlank;
    else if (code == kCellBlackSquare)
        slot = kSlotBlackSquare;
    else if (code == kCellWhiteSquare)
        slot = kSlotWhiteSquare;
    else if (code == kCellArrowAcross)
        slot = kSlotArrowAcross;
    else if (code == kCellArrowDown)
        slot = kSlotArrowDown;
    sObject* model = Slot(slot);
    if (!model || !parent) return;
    sObject* clone = model->Clone();
    if (!clone) return;
    clone->m_tLocal.Init(1, 1);
    parent->AddChild(clone);
    *tile = clone;
}

void ReleaseTileObject(sObject* parent, sObject** tile, int unused) {
    (void)parent;
    (void)unused;
    if (!tile || !*tile || IsInDragList(*tile)) return;
    Detach(*tile);
    (*tile)->DeleteMe();
    *tile = nullptr;
}
