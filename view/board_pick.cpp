// Picking, hit tests and mouse drags in the board view, and the rack buttons.
#include "view/board_pick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/turn_classic.h"
#include "shell/layout_cameras.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

// The drag list has room for a word of the board's length.
// A dragged tile is lifted this much towards the eye, so that it lies over the surface.
constexpr float kDragLift = 0.975f;

// Index of the attached row of kButtonSets and column of kButtonCommands. While it is
// kRackButtonsNone no set counts as shown and RackButtonCommand gives no command.
int s_nRackButtonState = kRackButtonsNone;
// Filled from entry 0 without gaps: entry 0 leads, and the sliding loops stop at the first empty
// entry.
sObject* s_DragList[kDragGroupSize] = {};
// The ray of the last accepted pointer position, not of the first click: MoveDragGroup renews it
// after each move, so a frame moves by the difference between two pointer positions.
Vector3 s_vDragStartRay = {0, 0, 0};
POINT s_LastPoint = {0, 0};
float s_fTilePitch = 0;
// 0 lays the dragged group along the surface's x axis, 1 along its y axis.
int s_nDragOrientation = 0;

constexpr int kTextEvaluateUnavailable = 3070;
constexpr int kTextLoseTurnSelected = 3103;

// The viewport's height in pixels; window y runs down from its top.
int ViewHeight() {
    return BoardCamera.m_iViewBottom - BoardCamera.m_iViewTop;
}

// The view-space point on the near plane under a window point.
Vector3 RayOf(int x, int y) {
    BoardCamera.RefreshViewport();
    // The camera counts y upwards from the bottom of the viewport, so window y is turned over: in
    // a view 600 high, y = 100 becomes 500.
    return BoardCamera.GetViewRay(static_cast<float>(x), static_cast<float>(ViewHeight() - y));
}

Transform3D WorldOf(const sObject* object) {
    return ComputeWorldTransform(object);
}

// Where the ray meets the object's plane (the plane through its first vertex, across its local z
// axis), in view space; false when the ray runs along the plane.
bool HitObjectPlane(const sObject* object, const Vector3& ray, Vector3* hit) {
    Transform3D world = WorldOf(object);
    // An object without geometry is taken to have its plane through its own origin.
    Vector3 first = object->m_pGeometry ? object->m_pGeometry->GetFirstVertex() : Vector3{0, 0, 0};
    // Point and normal are brought into view space, where the eye is the origin. The plane is then
    // crossed at ray * t with t = (p·n) / (ray·n): for ray (0, 0, 1), p (0, 0, 5) and n (0, 0, 1),
    // t is 5 and the hit is (0, 0, 5).
    Vector3 p = VectorInverseTransform(VectorTransform(first, world), BoardCamera.m_tView);
    Vector3 n = VectorInverseRotate(world.GetAxis(2), BoardCamera.m_tView);
    float d = VectorDot(ray, n);
    if (std::fabs(d) < 1e-9f) return false;
    *hit = ray * (VectorDot(p, n) / d);
    return true;
}

// Goes through world space: m_tView takes view to world, and the inverse of the object's world
// transform takes that to the object's own axes, in which its bounding box is given.
Vector3 ViewToLocal(const sObject* object, const Vector3& view) {
    return VectorInverseTransform(VectorTransform(view, BoardCamera.m_tView), WorldOf(object));
}

// Tells the scene's own objects (surfaces, frames, buttons) from tiles, which have no slot. The
// null test matters because an empty slot also gives null and would otherwise match.
bool IsTableObject(const sObject* object) {
    for (int n = 0; n < kSceneSlots; ++n)
        if (object && GetSceneObject(n) == object) return true;
    return false;
}

int SlotOf(const sObject* object) {
    for (int n = 0; n < kSceneSlots; ++n)
        if (object && GetSceneObject(n) == object) return n;
    return -1;
}

void Detach(sObject* object) {
    if (object && object->m_pParent) object->m_pParent->RemoveChild(object, 0, 0);
}

// Clears every room grid's reference to an object that is about to be deleted.
void ForgetInGrids(const sObject* object) {
    // All five rooms are searched, not just the current one, since a cell of another room's grid
    // may point to the same object.
    for (int r = 0; r < 5; ++r) {
        RoomContext* context = GetRoomContext(r);
        if (!context) continue;
        for (CTileGrid3D* grid : {context->boardGrid, context->rackGrid, context->workGrid}) {
            if (!grid) continue;
            TileCell* cells = grid->GetCells();
            for (int i = 0; i < grid->Rows() * grid->Columns(); ++i)
                if (cells[i].tileObject == object) cells[i].tileObject = nullptr;
        }
    }
}

void PlaceOnWindowPoint(POINT point) {
    // The pointer is set in screen coordinates, the point is the board window's.
    if (HWND window = GetBoardViewWindow()) ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
}

// Moves the dragged tiles over the surface under the pointer.
void SlideDraggedTiles(int x, int y) {
    sObject* tile = s_DragList[0];
    if (!tile) return;
    tile->m_tLocal.Init(1, 1);
    sObject* rack = GetSceneObject(kSlotRack) ? GetSceneObject(kSlotRack) : GetSceneObject(kSlotRackFrame);
    Vector3 ray = RayOf(x, y);
    sObject* chosen = nullptr;
    Vector3 lifted = {0, 0, 0}, fallback = {0, 0, 0};
    bool haveFallback = false;
    // The first surface whose box holds the hit wins, so the rack comes before the board and the
    // board before the working area where they overlap on screen.
    for (sObject* surface : {rack, GetSceneObject(kSlotBoard), GetSceneObject(kSlotWorkingArea)}) {
        if (!surface || !surface->m_pGeometry || !surface->m_pParent) continue;
        Vector3 hit;
        if (!HitObjectPlane(surface, ray, &hit)) continue;
        // Shortening the ray keeps the point on the same line of sight, so the tile stays under
        // the pointer while coming nearer: a hit at depth 40 becomes 39.
        Vector3 up = hit * kDragLift;
        // The rack's plane reaches beyond its box, so it still gives a place for the tile when the
        // pointer is over none of the surfaces.
        if (surface == rack) fallback = up, haveFallback = true;
        Vector3 local = ViewToLocal(surface, hit);
        const Vector3 &lo = surface->m_pGeometry->m_vMin, &hi = surface->m_pGeometry->m_vMax;
        // The hit as a fraction of the box, 0 up to but not including 1. A box without extent
        // gives -1 and is never chosen.
        float u = hi.x != lo.x ? (local.x - lo.x) / (hi.x - lo.x) : -1;
        float v = hi.y != lo.y ? (local.y - lo.y) / (hi.y - lo.y) : -1;
        if (u >= 0 && u < 1 && v >= 0 && v < 1) {
            chosen = surface;
            lifted = up;
            break;
        }
    }
    if (!chosen) {
        if (!rack || !haveFallback) return;
        chosen = rack;
        lifted = fallback;
    }
    // The local position set below is relative to the parent, so the tile must hang on the chosen
    // surface first.
    if (tile->m_pParent != chosen) {
        Detach(tile);
        chosen->AddChild(tile);
    }
    Vector3 position = ViewToLocal(chosen, lifted);
    tile->m_tLocal.m_vPosition = position;
    tile->m_bChanged = 1;
    tile->UpdateMatrix(1);
    // The others follow the lead one pitch apart towards falling x or y, the direction in which
    // MapPointToCell counts columns and rows up. With a pitch of 2, the third tile lies 4 from the
    // lead.
    for (int i = 1; i < kDragGroupSize && s_DragList[i]; ++i) {
        sObject* next = s_DragList[i];
        next->m_tLocal.Init(1, 1);
        if (next->m_pParent != chosen) {
            Detach(next);
            chosen->AddChild(next);
        }
        Vector3 p = position;
        if (s_nDragOrientation == 0)
            p.x -= i * s_fTilePitch;
        else
            p.y -= i * s_fTilePitch;
        next->m_tLocal.m_vPosition = p;
        next->m_bChanged = 1;
        next->UpdateMatrix(1);
    }
}

// Moves a dragged object (a frame) with the pointer, held inside the viewport.
int SlideDraggedObjects(int x, int y, Vector3 currentRay) {
    sObject* lead = s_DragList[0];
    Vector3 now, start;
    // Both rays are cut with the plane where the lead lies now, so the difference of the two hits
    // is the distance the pointer travelled on that plane.
    if (!HitObjectPlane(lead, currentRay, &now) || !HitObjectPlane(lead, s_vDragStartRay, &start)) return 0;
    (void)x;
    (void)y;
    Vector3 move = VectorTransform(now, BoardCamera.m_tView) - VectorTransform(start, BoardCamera.m_tView);
    // Taken before the loop, because its first pass moves the lead itself and the later entries
    // are placed from where the lead was.
    Transform3D leadWorld = WorldOf(lead);
    int clamped = 0;
    for (int i = 0; i < kDragGroupSize && s_DragList[i]; ++i) {
        sObject* entry = s_DragList[i];
        Vector3 offset = move;
        if (s_nDragOrientation == 0)
            offset.x -= i * s_fTilePitch;
        else
            offset.y -= i * s_fTilePitch;
        // May set the x or y of the offset to 0. The flags of all entries are gathered, so one
        // entry at the edge is enough to report the axis as held.
        clamped |= ClampToViewport(entry, &offset, 1);
        // Keeps the entry's own rotation; only the position is replaced, then turned back into a
        // transform relative to its parent.
        Transform3D world = WorldOf(entry);
        world.m_vPosition = leadWorld.m_vPosition + offset;
        if (entry->m_pParent)
            MatrixProductWithTranspose(&entry->m_tLocal, WorldOf(entry->m_pParent), world);
        else
            entry->m_tLocal = world;
        entry->m_bChanged = 1;
        entry->UpdateMatrix(1);
    }
    return clamped;
}

// The rack buttons of each state, in the order they are attached.
struct ButtonSet {
    int state;
    int buttons[3];
};
// The rows must stand in the order of the state values, because SelectRackButtons and
// ShowRemoteTurnButtons use the state as an index.
constexpr ButtonSet kButtonSets[] = {
    {kRackButtonsPlaced, {kSlotPlay, kSlotEvaluate, kSlotCancel}},
    {kRackButtonsNoTiles, {kSlotPass, kSlotExchange, kSlotShuffle}},
    {kRackButtonsRemote, {kSlotPass, kSlotEvaluate, kSlotShuffle}},
};

void ShuffleCommand(CGame* game) {
    ShuffleRack(game);
}

// The routine of each button place (n mod 3) in states 0, 1 and 2.
constexpr GameCommand kButtonCommands[3][3] = {
    {ResetPlacementCommand, ShuffleCommand, ShuffleCommand},
    {EvaluateCommand, ExchangeCommand, EvaluateCommand},
    {PlayCommand, PassCommand, ResetPlacementCommand},
};

} // namespace

int GetRackButtonState() {
    return s_nRackButtonState;
}

// Only records the state; no button is attached or detached. SelectRackButtons does nothing when
// its state equals the recorded one, so a value set here decides whether the next call rebuilds
// the buttons.
void SetRackButtonState(int state) {
    s_nRackButtonState = state;
}

// ---- picking and hit tests

sObject* PickObject(int x, int y) {
    BoardCamera.RefreshViewport();
    sObject* hit = BoardCamera.Pick(x, ViewHeight() - y);
    return IsTableObject(hit) ? hit : nullptr;
}

// isButton and button are written only when a button is hit, so the caller must set them
// beforehand. Either may be null.
sObject* PickSceneObject(int x, int y, int* isButton, int* button) {
    BoardCamera.RefreshViewport();
    sObject* hit = BoardCamera.Pick(x, ViewHeight() - y);
    if (!hit) return nullptr;
    int slot = SlotOf(hit);
    if (slot < 0) return hit->m_pParent; // a tile: the surface it lies on
    if (slot <= kSlotPlay) {
        if (isButton) *isButton = 1;
        if (button) *button = slot;
    }
    return hit;
}

// NaN in all three coordinates stands for no hit; callers must test for it or rely on comparisons
// with NaN being false.
Vector3 PointOnObjectPlane(sObject* object, int x, int y) {
    Vector3 hit;
    if (!object || !HitObjectPlane(object, RayOf(x, y), &hit)) return Vector3{NAN, NAN, NAN};
    return ViewToLocal(object, hit);
}

bool IsPointOverObject(sObject* object, int x, int y) {
    if (!object || !object->m_pGeometry) return false;
    // Without a hit p is NaN, every comparison below fails and the answer is false.
    Vector3 p = PointOnObjectPlane(object, x, y);
    const Vector3 &lo = object->m_pGeometry->m_vMin, &hi = object->m_pGeometry->m_vMax;
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
}

void MapPointToCell(sObject* surface, int x, int y, uint16_t* position, int rows, int columns) {
    if (!position) return;
    *position = kNoCellPosition;
    if (!surface || !surface->m_pGeometry) return;
    Vector3 p = PointOnObjectPlane(surface, x, y);
    if (std::isnan(p.x)) return;
    const Vector3 &lo = surface->m_pGeometry->m_vMin, &hi = surface->m_pGeometry->m_vMax;
    // A flat box would divide by zero below.
    if (lo.x == hi.x || lo.y == hi.y) return;
    int slot = SlotOf(surface);
    if (slot == kSlotRack || slot == kSlotWorkingArea) {
        // Columns are counted from the high x edge. With lo.x = 0, hi.x = 7 and 7 columns, p.x =
        // 6.5 gives 0.5, column 0, and p.x = 0.5 gives column 6. floor, unlike a plain cast, turns
        // a point just outside that edge into -1, which is refused.
        int column = static_cast<int>(std::floor(columns * (p.x - hi.x) / (lo.x - hi.x)));
        int row = static_cast<int>(std::floor((p.y - hi.y) / (lo.y - hi.y)));
        if (column >= 0 && column < columns && row == 0) *position = PackCellPosition(0, column);
    } else if (slot == kSlotBoard) {
        // The board grid has a row and a column more than the squares shown.
        int column = static_cast<int>(std::floor((columns - 1) * (p.x - hi.x) / (lo.x - hi.x)));
        // With 16 rows the height is shared among 15 squares, and row 15 is refused.
        int row = static_cast<int>(std::floor((rows - 1) * (p.y - hi.y) / (lo.y - hi.y)));
        if (column >= 0 && column < columns - 1 && row >= 0 && row < rows - 1)
            *position = PackCellPosition(row, column);
    }
}

// Cuts the offset to what keeps the object in view and returns which axes were held. Each axis is
// handled by itself: if (3, 2, 0) would leave the view at the top only, the offset becomes (3, 0,
// 0) with kClampedY. The z part is always dropped.
int ClampToViewport(sObject* object, Vector3* offset, int useWorld) {
    if (!object || !object->m_pGeometry || !offset) return 0;
    BoardCamera.RefreshViewport();
    Vector3 base = useWorld ? WorldOf(object).m_vPosition : object->m_tLocal.m_vPosition;
    base = base + *offset;
    const Vector3 &lo = object->m_pGeometry->m_vMin, &hi = object->m_pGeometry->m_vMax;
    // The corners of the box are added to the position unrotated, so the box is taken to lie along
    // the axes of the base position.
    Vector3 top = {base.x + hi.x, base.y + hi.y, base.z};
    Vector3 bottom = {base.x + lo.x, base.y + lo.y, base.z};
    Vector3 a = BoardCamera.ProjectToViewport(VectorInverseTransform(top, BoardCamera.m_tView));
    Vector3 b = BoardCamera.ProjectToViewport(VectorInverseTransform(bottom, BoardCamera.m_tView));
    // The box must lie wholly inside the viewport.
    int flags = 0;
    // Projection may swap the two corners, hence min and max.
    if (std::min(a.x, b.x) < BoardCamera.m_iViewLeft || std::max(a.x, b.x) > BoardCamera.m_iViewRight) {
        offset->x = 0;
        flags |= kClampedX;
    }
    if (std::min(a.y, b.y) < 0 || std::max(a.y, b.y) > ViewHeight()) {
        offset->y = 0;
        flags |= kClampedY;
    }
    offset->z = 0;
    return flags;
}

// ---- drag

void SetDragStart(int x, int y) {
    s_vDragStartRay = RayOf(x, y);
    s_LastPoint = POINT{x, y};
}

void SetDragListEntry(sObject* object, int i) {
    if (i >= 0 && i < kDragGroupSize) s_DragList[i] = object;
}

sObject* GetDragListEntry(int i) {
    return i >= 0 && i < kDragGroupSize ? s_DragList[i] : nullptr;
}

bool IsInDragList(const sObject* object) {
    if (!object) return false;
    for (sObject* entry : s_DragList)
        if (entry == object) return true;
    return false;
}

// Forgets the objects without detaching or deleting them; ReleaseDraggedTiles is the one that
// deletes tiles.
void ClearDragList() {
    for (sObject*& entry : s_DragList) entry = nullptr;
}

// The points must be one tile step apart, as their distance becomes the spacing of the dragged
// group.
void SetTilePitch(const Vector3& a, const Vector3& b) {
    s_fTilePitch = VectorLength(b - a);
}

float GetTilePitch() {
    return s_fTilePitch;
}

void MoveDragGroup(int x, int y, int tiles) {
    if (!s_DragList[0]) return;
    BoardCamera.RefreshViewport();
    // Outside the viewport nothing changes, and the next move inside is measured from the last
    // accepted point.
    if (x < BoardCamera.m_iViewLeft || x > BoardCamera.m_iViewRight || y < 0 || y > ViewHeight()) return;
    Vector3 ray = RayOf(x, y);
    int clamped = 0;
    if (tiles)
        SlideDraggedTiles(x, y);
    else
        clamped = SlideDraggedObjects(x, y, ray);
    // A held axis keeps its old coordinate in both the point and the ray, so the two stay in step
    // and the next move starts from where the frame really is.
    if (!(clamped & kClampedX)) {
        s_LastPoint.x = x;
        s_vDragStartRay.x = ray.x;
    }
    if (!(clamped & kClampedY)) {
        s_LastPoint.y = y;
        s_vDragStartRay.y = ray.y;
    }
    s_vDragStartRay.z = ray.z;
    // Puts the pointer back on the accepted point. Going from (100, 70) to (120, 80) with x held
    // leaves it at (100, 80), so it cannot run away from the frame.
    PlaceOnWindowPoint(s_LastPoint);
}

void ToggleDragOrientation() {
    s_nDragOrientation = !s_nDragOrientation;
    // Lays the group out again at once, without waiting for the pointer to move. With an empty
    // drag only the orientation changes.
    MoveDragGroup(s_LastPoint.x, s_LastPoint.y, 1);
}

int GetDragOrientation() {
    return s_nDragOrientation;
}

void SetDragOrientation(int orientation) {
    s_nDragOrientation = orientation ? 1 : 0;
}

POINT GetDragLastPoint() {
    return s_LastPoint;
}

void ReleaseDraggedTiles() {
    for (sObject*& entry : s_DragList) {
        // A frame being moved is the scene's, never the drag's to delete.
        if (entry && !IsTableObject(entry)) {
            // A cell that still shows the tile loses the object rather than keep a freed one.
            ForgetInGrids(entry);
            // The parent must let go of the tile before it is deleted, or it would keep a pointer
            // to a freed child.
            Detach(entry);
            entry->DeleteMe();
        }
        entry = nullptr;
    }
}

// Ends the move of a frame: its world x and y are stored and saved, while z stays as it was stored
// before. The list is only cleared, since the frame belongs to the scene.
void EndObjectDrag(int, int, int) {
    sObject* lead = s_DragList[0];
    if (lead && AreFramesMovable()) {
        Vector3 world = WorldOf(lead).m_vPosition;
        if (lead == GetSceneObject(kSlotBoardFrame)) {
            Vector3 p = GetBoardFramePosition();
            SetBoardFramePosition({world.x, world.y, p.z});
            float saved[3] = {world.x, world.y, p.z};
            SaveBoardCamera(saved);
        } else if (lead == GetSceneObject(kSlotRackFrame)) {
            Vector3 p = GetRackFramePosition();
            SetRackFramePosition({world.x, world.y, p.z});
            float saved[3] = {world.x, world.y, p.z};
            SaveRackCamera(saved);
        }
    }
    ClearDragList();
    s_LastPoint = POINT{0, 0};
}

// ---- rack buttons

void AttachToRackFrame(int n) {
    sObject* frame = GetSceneObject(kSlotRackFrame);
    sObject* object = GetSceneObject(n);
    if (frame && object) frame->AddChild(object);
}

// A state without a row, such as kRackButtonsNone, hides nothing.
void HideRackButtonSet(int state) {
    for (const ButtonSet& set : kButtonSets)
        if (set.state == state)
            for (int n : set.buttons) DetachSceneObject(n);
}

void SelectRackButtons(bool newTilesOnBoard, int leaveOutMiddle) {
    int state = newTilesOnBoard ? kRackButtonsPlaced : kRackButtonsNoTiles;
    int old = s_nRackButtonState;
    // Recorded before the early return, so RackButtonCommand follows the new state even when there
    // is no rack frame to show it on.
    s_nRackButtonState = state;
    if (state == old || !GetSceneObject(kSlotRackFrame)) return;
    HideRackButtonSet(old);
    const ButtonSet& set = kButtonSets[state];
    AttachToRackFrame(set.buttons[0]);
    // The middle button is evaluate when tiles are placed and exchange otherwise. leaveOutMiddle
    // has an effect only on a call that changes the state.
    if (!leaveOutMiddle) AttachToRackFrame(set.buttons[1]);
    AttachToRackFrame(set.buttons[2]);
}

void ShowRemoteTurnButtons() {
    if (s_nRackButtonState == kRackButtonsRemote) return;
    HideRackButtonSet(s_nRackButtonState);
    for (int n : kButtonSets[kRackButtonsRemote].buttons) AttachToRackFrame(n);
    s_nRackButtonState = kRackButtonsRemote;
}

void HighlightRackButton(int n) {
    if (n < 0 || n > kSlotPlay || !GetSceneObject(n)) return;
    // The pressed picture of button n is in slot kSlotPressed + n and takes the button's place on
    // the frame. Buttons with n % 3 == 2 get the glow as well; UnhighlightRackButton must undo
    // both.
    DetachSceneObject(n);
    AttachToRackFrame(kSlotPressed + n);
    if (n % 3 == 2) AttachToRackFrame(kSlotGlow);
}

void UnhighlightRackButton(int n) {
    if (n < 0 || n > kSlotPlay) return;
    if (GetSceneObject(kSlotPressed + n)) {
        DetachSceneObject(kSlotPressed + n);
        if (n % 3 == 2) DetachSceneObject(kSlotGlow);
        AttachToRackFrame(n);
    }
    // Draws and presents at once, even when there was no pressed picture to take off.
    RenderBoardView(0);
    PresentBoardView();
}

// Null means that the click does nothing. Call it for a real click only, as it may show a message
// box.
GameCommand RackButtonCommand(CGame* game, int button) {
    if (!game || button < 0 || button > kSlotPlay) return nullptr;
    // Solving a position allows shuffling alone, whatever the button state.
    if (game->m_nGameType == kGameSolvePosition) return button == kSlotShuffle ? ShuffleCommand : nullptr;
    if (game->m_nGameType == kGameDuplicate && button == kSlotExchange) return nullptr;
    int state = s_nRackButtonState;
    if (state < kRackButtonsPlaced || state > kRackButtonsRemote) return nullptr;
    // The place picks the row and the state the column: button 5 has place 2, which plays in state
    // 0, passes in state 1 and resets the placement in state 2.
    int place = button % 3;
    GameCommand command = kButtonCommands[place][state];
    // Evaluation is refused only with tiles placed; in the remote state the command is returned
    // without these checks.
    if (command == EvaluateCommand && state == kRackButtonsPlaced) {
        int room = GetCurrentRoom();
        if (game->m_bLoseTurn || room == kRoomChampionship || room == kRoomNetwork) {
            std::string text = LoadText2(kTextEvaluateUnavailable);
            if (game->m_bLoseTurn && game->m_nSubMode != kSubModeAnagram)
                text += std::string("\n") + LoadText2(kTextLoseTurnSelected);
            ShowMessageBox(text.c_str(), MB_OK);
            g_BoardInput.focusReturnRequest = true;
            return nullptr;
        }
    }
    return command;
}
