/*
 * Flattens the shown canvases into a list of laid-out nodes and serves drawing, hit tests and
 * pointer events from it. Layout walks each root canvas parent first through Visit, which hands
 * matrix, clip, alpha and group flags down in a Context; list order is therefore paint order, and
 * a backwards scan meets the topmost element first. EarlyUpdate marks the layout stale and feeds
 * pointers to Press, Move and Release, which find targets through Raycast; PostLateUpdate lays out
 * again and draws. The file-level staleUi lets readers outside the class trigger an overdue
 * layout.
 */
#include "platform/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PointerTarget.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

namespace sr {
namespace {

// The first shown and enabled component at or above `object` that is a T.
template <class T>
Component* FindUp(GameObject* object) {
    // Returns the Component, not the T, because press and drag targets are kept in
    // Handle<Component>; callers cast back to T to make the call.
    for (GameObject* o = object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (!c->IsDestroying() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

// Null for a component that is gone, being destroyed, disabled or hidden. Handlers can cause any
// of these between two events, so it is asked again before a kept target is used.
Component* Alive(const Handle<Component>& h) {
    Component* c = h.Get();
    return c && !c->IsDestroying() && c->isActiveAndEnabled() ? c : nullptr;
}

// Rects are x, y, width, height. Rects that do not meet give zero size, not a negative one: x 0
// width 100 against x 150 width 50 gives x0 = 150, x1 = 100, width 0.
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z);
    const float y1 = std::min(a.y + a.w, b.y + b.w);
    return Vec4(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

bool InClip(const Vec4& clip, Vec2 p) {
    return p.x >= clip.x && p.y >= clip.y && p.x <= clip.x + clip.z && p.y <= clip.y + clip.w;
}

// A window point in the space of an element drawn with `m` (2D part only).
bool ToLocal(const Mat4& m, float screenHeight, Vec2 window, Vec2& local) {
    // Inverts the 2x2 part by hand after flipping y, since window y runs down and matrix y runs
    // up. With scale 2, translation (960, 540) and height 1080, window (1160, 340) gives s = (200,
    // 200), det = 4 and local (100, 100).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // An element scaled to nothing has no inverse, so it cannot be hit.
    if (std::abs(det) < 1e-9f) return false;
    const Vec2 s(window.x - m[3][0], (screenHeight - window.y) - m[3][1]);
    local = Vec2((d * s.x - b * s.y) / det, (-c * s.x + a * s.y) / det);
    return true;
}

PointerEventData Event(int id, Vec2 position, Vec2 pressPosition, Vec2 delta) {
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = pressPosition;
    e.delta = delta;
    return e;
}

// The UI system whose layout is stale, if any: readers of layout results ask
// here first, so a current layout costs them one compare.
UiSystem* staleUi = nullptr;

} // namespace

void EnsureUiLayout() {
    UiSystem* ui = staleUi;
    // Also the way out for reads made while a layout runs, because Layout clears staleUi before it
    // starts walking.
    if (!ui) return;
    // Only the running engine's UI: another engine's elements are not read here.
    Engine* e = Engine::Current();
    if (e && e->FindSubsystem<UiSystem>() == ui) ui->EnsureLayout();
}

// Room for more canvases than a scene shows at once (the HUD, its screens and
// the effects a drive puts up), so showing one allocates no list.
UiSystem::UiSystem() {
    constexpr size_t kCanvasRoom = 32;
    canvases_.reserve(kCanvasRoom);
    order_.reserve(kCanvasRoom);
}

UiSystem::~UiSystem() {
    // staleUi is a plain pointer and would dangle once this system is gone.
    if (staleUi == this) staleUi = nullptr;
}

// Sets both marks together: stale_ is what EnsureLayout tests, staleUi is how EnsureUiLayout finds
// the system.
void UiSystem::MarkStale() {
    stale_ = true;
    staleUi = this;
}

// ------------------------------------------------------------------ canvases

void UiSystem::AddCanvas(Canvas* canvas) {
    // Adding a canvas twice keeps its first place, which decides who is on top among equal sort
    // orders; a new one goes last, above its equals.
    if (std::none_of(canvases_.begin(), canvases_.end(), [canvas](const Handle<Canvas>& h) { return h.Is(canvas); })) {
        canvases_.emplace_back(canvas);
    }
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return !h || h.Is(canvas); });
}

void UiSystem::CollectShown(std::vector<Canvas*>& order) const {
    order.clear();
    for (const auto& h : canvases_) {
        Canvas* c = h.Get();
        // A nested canvas is left out here because its root's walk reaches it as an ordinary
        // element; its own sortOrder is not used.
        if (c && !c->IsDestroying() && c->isActiveAndEnabled() && c->isRootCanvas()) order.push_back(c);
    }
    // Stable, in place: std::stable_sort takes a buffer from the heap every
    // call, and there are only a handful of canvases.
    for (size_t i = 1; i < order.size(); ++i) {
        Canvas* c = order[i];
        size_t j = i;
        // The strict < stops at an equal canvas, so ties keep their order: 5, 0, 5 becomes 0, 5, 5
        // with the first 5 still ahead of the second.
        for (; j > 0 && c->sortOrder < order[j - 1]->sortOrder; --j) order[j] = order[j - 1];
        order[j] = c;
    }
}

std::vector<Canvas*> UiSystem::ShownCanvases() const {
    std::vector<Canvas*> order;
    CollectShown(order);
    return order;
}

// Held pointers are dropped without a release or end-drag event. previous_ must go along with
// nodes_, as the slots in both hold plain pointers to components of the scene being unloaded.
void UiSystem::OnSceneUnload() {
    pointers_.clear();
    hovered_.Reset();
    nodes_.clear();
    previous_.clear();
}

// ------------------------------------------------------------------ slots

void UiSystem::Slots::Fill(const GameObject& object) {
    *this = Slots{};
    version = object.componentsVersion();
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        const ClassInfo& k = c->GetClass();
        // The first component of a kind wins. The tests are separate ifs, so a component whose
        // class matches several kinds fills each of those slots.
        if (k.IsA(RectTransform::StaticClass()) && !rect) rect = static_cast<RectTransform*>(c);
        if (k.IsA(CanvasGroup::StaticClass())) {
            // On a second match group is already set, which raises the flag; the first match
            // leaves it false. The same pattern serves graphics and selectables.
            moreGroups = moreGroups || group;
            if (!group) group = static_cast<CanvasGroup*>(c);
        }
        if (k.IsA(Graphic::StaticClass())) {
            moreGraphics = moreGraphics || graphic;
            if (!graphic) graphic = static_cast<Graphic*>(c);
        }
        if (k.IsA(Selectable::StaticClass())) {
            moreSelectables = moreSelectables || selectable;
            if (!selectable) selectable = static_cast<Selectable*>(c);
        }
        if (k.IsA(Slider::StaticClass()) && !slider) slider = static_cast<Slider*>(c);
        if (k.IsA(InputField::StaticClass()) && !field) field = static_cast<InputField*>(c);
        if (k.IsA(RectMask::StaticClass()) && !mask) mask = static_cast<RectMask*>(c);
        if (k.IsA(ScrollRect::StaticClass()) && !scroll) scroll = static_cast<ScrollRect*>(c);
    }
}

bool UiSystem::Slots::Current(const GameObject& object) const {
    // A component being destroyed drops out of look-ups at once, before its
    // removal changes the version at the end of the frame.
    if (version != object.componentsVersion()) return false;
    // Reached only when the version matched: the kept pointers may be followed only while the
    // component list is the one they were taken from.
    const Component* kept[] = {rect, group, graphic, selectable, slider, field, mask, scroll};
    for (const Component* c : kept) {
        if (c && c->IsDestroying()) return false;
    }
    return true;
}

// ------------------------------------------------------------------ frame

void UiSystem::EarlyUpdate() {
    MarkStale(); // a new frame: anything may have moved since the last layout
    // Hit tests lay out on demand, so a frame without one (no pointer, or a
    // finger held still on the gas pedal) lays nothing out here.
    const bool pointers = !Input::pointers().empty();
    // One more pass runs in the frame after the last pointer has gone, so that RunPointers can end
    // its press or drag and UpdateHover can take the highlight off.
    const bool idle = !pointers && !hadPointers_;
    hadPointers_ = pointers;
    if (Engine::Get().suspended()) return; // an ad's overlay has the pointers
    if (!idle) RunPointers();
    // Not tied to idle: a field stays focused, and takes typing, with no pointer around.
    if (InputField* f = focused()) {
        f->ProcessTyping(Input::inputString(), Input::GetKeyDown(KeyCode::Backspace), Input::GetKeyDown(KeyCode::Return));
    }
    if (!idle) UpdateHover();
}

void UiSystem::PostLateUpdate() {
    // Nothing draws this frame: readers lay out on demand (and see what the
    // rest of this frame changed too).
    if (!Engine::Get().GetSubsystem<UiDrawList>().wanted) {
        // EarlyUpdate marked it already, but a read since then may have laid out and cleared the
        // mark.
        MarkStale();
        return;
    }
    // Layout, not EnsureLayout: moving an element or writing a field marks nothing stale, so
    // changes made after this frame's first read would be missed.
    Layout();
    Draw();
}

void UiSystem::LayoutNow() { Layout(); }

// ------------------------------------------------------------------ layout

void UiSystem::Layout() {
    stale_ = false; // first: what the layout itself reads must not start another
    if (staleUi == this) staleUi = nullptr;
    ++layouts_;
    // Swapping keeps the capacity of both lists and turns the last result into what Visit compares
    // against.
    std::swap(previous_, nodes_);
    nodes_.clear();
    // At least one pixel, so a window of zero size still gives the canvases a rect with some area.
    screenHeight_ = float(std::max(1, Screen::height()));
    const float screenWidth = float(std::max(1, Screen::width()));
    // Drops only canvases that no longer exist; hidden ones stay listed and are filtered by
    // CollectShown.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    CollectShown(order_);
    scrolls_.clear();
    for (Canvas* c : order_) {
        const float s = c->scaleFactor();
        Context root;
        root.canvasScale = s;
        // Canvas units have their origin at the window's centre. A 1920x1080 window at scale 2
        // gives size (960, 540) and min (-480, -270); the matrix takes (0, 0) to pixel (960, 540)
        // and that min corner to (0, 0).
        root.rect.size = Vec2(screenWidth, screenHeight_) / s;
        root.rect.min = -root.rect.size * 0.5f;
        root.matrix = glm::scale(glm::translate(Mat4(1.f), Vec3(screenWidth * 0.5f, screenHeight_ * 0.5f, 0.f)),
                                 Vec3(s, s, 1.f));
        Visit(c->gameObject(), root, true);
    }
}

void UiSystem::Visit(GameObject& o, const Context& parent, bool canvasRoot) {
    // A hidden object adds no node for itself or its subtree. Hiding one shifts the index of
    // everything after it, so those elements find no match in previous_ and are looked up afresh
    // in that layout.
    if (!o.activeInHierarchy() || o.IsDestroying()) return;
    // Written in place (a node is large); nothing below adds nodes until the
    // children are visited.
    const size_t index = nodes_.size();
    Node& n = nodes_.emplace_back();
    n.object.Reset(&o);
    // Steady screens visit the same objects in the same order as last time.
    const Node* before = index < previous_.size() && previous_[index].object == n.object ? &previous_[index] : nullptr;
    if (before && before->slots.Current(o)) n.slots = before->slots;
    else n.slots.Fill(o);
    const Slots& slots = n.slots;
    n.canvasScale = parent.canvasScale;
    RectTransform* rt = slots.rect;
    if (canvasRoot) {
        // A root canvas's own Transform is not read: matrix and rect come from the window size,
        // and its RectTransform is told the result.
        n.matrix = parent.matrix;
        n.rect = parent.rect;
        if (rt) rt->SetDriven(n.rect);
    } else {
        if (rt) {
            rt->Layout(parent.rect);
            // scrolls_ holds the enabled scroll views above this element. If it is the content of
            // one, ClampContent needs its fresh rect first; a true result means that rect is out
            // of date and is made again.
            for (ScrollRect* s : scrolls_) {
                if (s->content.Is(rt) && s->ClampContent(parent.matrix)) rt->Layout(parent.rect);
            }
            n.rect = rt->rect_;
        } else {
            // Without a RectTransform the element borrows its parent's rect, while its own
            // Transform still goes into the matrix below.
            n.rect = parent.rect;
        }
        // The local values are read after the layout wrote localPosition.
        const Transform& t = o.transform();
        n.parentMatrix = parent.matrix;
        n.localPosition = t.localPosition;
        n.localRotation = t.localRotation;
        n.localScale = t.localScale;
        n.madeFromParent = true;
        // Compared exactly, value by value. A move higher up changes parentMatrix, so the elements
        // below it are remade too. madeFromParent guards against a node that was a canvas root
        // last time, whose stored inputs were not filled in.
        if (before && before->madeFromParent && before->parentMatrix == n.parentMatrix && before->localPosition == n.localPosition &&
            before->localRotation == n.localRotation && before->localScale == n.localScale) {
            n.matrix = before->matrix;
        } else {
            n.matrix = parent.matrix * t.LocalMatrix();
        }
    }
    if (rt) rt->SetScreenMatrix(n.matrix, screenHeight_);

    n.clip = parent.clip;
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    // Groups can only reduce what comes from above: alpha 0.5 inside 0.5 gives 0.25, a group alpha
    // of 1.5 counts as 1, and a true flag cannot undo a false one from a parent. A disabled group
    // changes nothing.
    const auto applyGroup = [&n](const CanvasGroup* g) {
        if (!g->enabled()) return;
        n.alpha *= std::clamp(g->alpha, 0.f, 1.f);
        n.interactable = n.interactable && g->interactable;
        n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    };
    if (slots.moreGroups) {
        for (CanvasGroup* g : o.ComponentsOf<CanvasGroup>()) applyGroup(g);
    } else if (slots.group) {
        applyGroup(slots.group);
    }
    if (slots.moreGraphics) {
        for (Graphic* g : o.ComponentsOf<Graphic>()) {
            if (g->enabled() && g->raycastTarget) n.raycastable = true;
        }
    } else if (const Graphic* g = slots.graphic) {
        n.raycastable = g->enabled() && g->raycastTarget;
    }
    if (slots.moreSelectables) {
        // n.interactable already includes groups on this same object, so a group beside a button
        // governs that button too.
        for (Selectable* s : o.ComponentsOf<Selectable>()) s->SetGroupsAllow(n.interactable);
    } else if (slots.selectable) {
        slots.selectable->SetGroupsAllow(n.interactable);
    }
    // Components that place their children go before the children's layout.
    if (slots.slider) slots.slider->UpdateVisuals();
    if (slots.field) slots.field->UpdateVisuals();

    // Copied by value because visiting children grows nodes_ and may move its storage: n and slots
    // must not be used once the loop below starts.
    Context child;
    child.matrix = n.matrix;
    child.rect = n.rect;
    child.clip = n.clip;
    child.alpha = n.alpha;
    child.canvasScale = n.canvasScale;
    child.interactable = n.interactable;
    child.blocksRaycasts = n.blocksRaycasts;
    // Only the children's clip shrinks; n.clip stays as it is, so a mask's own graphic is not cut
    // by its own mask.
    if (RectMask* m = slots.mask; m && m->enabled()) {
        // Collects the window bounds of all four corners, because the clip is an upright box. A
        // 100x100 rect turned by 45 degrees clips to about 141x141.
        Vec2 lo(1e30f);
        Vec2 hi(-1e30f);
        const UiRect& r = n.rect;
        for (Vec2 p : {r.min, r.max(), Vec2(r.min.x, r.max().y), Vec2(r.max().x, r.min.y)}) {
            const Vec4 s = n.matrix * Vec4(p, 0.f, 1.f);
            const Vec2 w(s.x, screenHeight_ - s.y);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        child.clip = Intersect(child.clip, Vec4(lo, hi - lo));
    }
    ScrollRect* scroll = slots.scroll;
    if (scroll && !scroll->enabled()) scroll = nullptr;

    // Pushed only while its subtree is visited, so elements outside it never see it; every push
    // needs the pop below.
    if (scroll) scrolls_.push_back(scroll);
    for (size_t i = 0; i < o.children().size(); ++i) Visit(*o.children()[i], child, false);
    if (scroll) scrolls_.pop_back();
}

// ------------------------------------------------------------------ drawing

void UiSystem::Draw() {
    UiDrawList& list = Engine::Get().GetSubsystem<UiDrawList>();
    InputField* field = focused();
    Text* caretText = field && field->CaretVisible() ? field->textComponent.Get() : nullptr;
    for (const Node& n : nodes_) {
        GameObject* o = n.object.Get();
        if (!o || !o->activeInHierarchy()) continue;
        UiDrawContext ctx;
        ctx.matrix = n.matrix;
        ctx.rect = n.rect;
        ctx.clip = n.clip;
        ctx.alpha = n.alpha;
        ctx.canvasScale = n.canvasScale;
        ctx.screenHeight = screenHeight_;
        ctx.list = &list;
        // Kept pointers are followed only while still current. Otherwise, or with several
        // graphics, the components are looked up again.
        if (n.slots.moreGraphics || !n.slots.Current(*o)) {
            for (Graphic* g : o->ComponentsOf<Graphic>()) {
                if (g->enabled()) g->Fill(ctx);
            }
        } else if (Graphic* g = n.slots.graphic; g && g->enabled()) {
            g->Fill(ctx);
        }
        // Drawn straight after the node of its text, so it lies over that text but under later
        // elements.
        if (caretText && &caretText->gameObject() == o) {
            const Vec2 at = caretText->caretPosition();
            const float h = caretText->lineHeight();
            Color c = field->caretColor;
            c.a *= n.alpha;
            // caretPosition is the middle of the line's height: at (40, 0) with line height 20 and
            // caret width 2, the quad starts at (40, -10) and measures 2x20.
            ctx.Quad(UiRect{{at.x, at.y - h * 0.5f}, {field->caretWidth, h}}, Vec2(0.f), Vec2(1.f), c, nullptr);
        }
    }
}

// ------------------------------------------------------------------ hit tests

int UiSystem::HitIndex(Vec2 window) const {
    for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[size_t(i)];
        // interactable is not tested: a switched-off button still takes the hit and shields what
        // lies behind it.
        if (!n.raycastable || !n.blocksRaycasts || !InClip(n.clip, window)) continue;
        GameObject* o = n.object.Get();
        // The list can be older than the objects' state, so one hidden or destroyed since the
        // layout is passed over.
        if (!o || !o->activeInHierarchy() || o->IsDestroying()) continue;
        Vec2 local(0.f);
        if (ToLocal(n.matrix, screenHeight_, window, local) && n.rect.Contains(local)) return i;
    }
    return -1;
}

GameObject* UiSystem::Raycast(Vec2 window) {
    // Later hit tests in the same frame reuse this layout, as nothing marks it stale in between.
    EnsureLayout();
    const int i = HitIndex(window);
    return i >= 0 ? nodes_[size_t(i)].object.Get() : nullptr;
}

Component* UiSystem::TargetUnder(Vec2 window) {
    GameObject* o = Raycast(window);
    return o ? FindUp<PointerTarget>(o) : nullptr;
}

Component* UiSystem::PointerTargetAt(Vec2 window) { return TargetUnder(window); }

bool UiSystem::TapPoint(GameObject& object, Vec2& point) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect || !object.activeInHierarchy()) return false;
    if (Engine* e = Engine::Current()) e->GetSubsystem<UiSystem>().LayoutNow();
    const Vec4 b = rect->WindowBounds();
    if (b.z <= 0.f || b.w <= 0.f) return false;
    point = rect->WindowCenter();
    return true;
}

void UiSystem::Tap(Vec2 point, int finger) {
    Input::PointerDown(finger, point);
    Input::PointerUp(finger, point);
}

bool UiSystem::Tap(GameObject& object, int finger) {
    Vec2 point{0.f};
    if (!TapPoint(object, point)) return false;
    Tap(point, finger);
    return true;
}

// ------------------------------------------------------------------ pointers

std::vector<std::pair<int, UiSystem::PointerState>>::iterator UiSystem::FindPointer(int id) {
    // pointers_ is sorted by id. With -1, 0 and 2 held, a search for 1 stops at 2, which does not
    // match, and gives end().
    auto it = std::lower_bound(pointers_.begin(), pointers_.end(), id,
                               [](const auto& held, int key) { return held.first < key; });
    return it != pointers_.end() && it->first == id ? it : pointers_.end();
}

void UiSystem::RunPointers() {
    framePointers_ = Input::pointers(); // a copy: handlers may feed input
    const std::vector<Pointer>& pointers = framePointers_;
    // Pointers gone without lifting (input reset) end without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const int id = it->first;
        if (std::none_of(pointers.begin(), pointers.end(), [id](const Pointer& p) { return p.id == id; })) {
            ReleasePress(it->second, false);
            if (Component* d = Alive(it->second.drag); d && it->second.dragging) {
                dynamic_cast<DragHandler*>(d)->OnEndDrag(Event(id, it->second.lastPosition, it->second.pressPosition, Vec2(0.f)));
            }
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pointer& p : pointers) {
        // Began is handled before ended, so a tap whose press and release arrive in one pass still
        // clicks.
        if (p.began) Press(p.id, p.position);
        // Looked up after Press because its handlers may have changed pointers_. A pointer with no
        // press here, such as a hovering mouse, has no entry and is skipped.
        auto it = FindPointer(p.id);
        if (it == pointers_.end()) continue;
        if (p.position != it->second.lastPosition) Move(p.id, p.position);
        if (p.ended && !p.pressed) Release(p.id, p.position);
    }
}

void UiSystem::Press(int id, Vec2 position) {
    // A second press with the same id ends the first without a click, which keeps one entry per
    // id.
    if (auto old = FindPointer(id); old != pointers_.end()) {
        ReleasePress(old->second, false);
        pointers_.erase(old);
    }
    GameObject* hit = Raycast(position);
    Component* target = hit ? FindUp<PointerTarget>(hit) : nullptr;
    Component* drag = hit ? FindUp<DragHandler>(hit) : nullptr;
    // A press anywhere else, empty space included, takes focus from the field before the new
    // target hears of the press.
    if (InputField* f = focused(); f && target != f) f->DeactivateInputField();

    PointerState st;
    st.press.Reset(target);
    st.drag.Reset(drag);
    st.pressPosition = position;
    st.lastPosition = position;
    // Inserted at its sorted place, which FindPointer's binary search relies on, and before the
    // handlers run.
    pointers_.emplace(std::lower_bound(pointers_.begin(), pointers_.end(), id,
                                       [](const auto& held, int key) { return held.first < key; }),
                      id, st);
    if (target) dynamic_cast<PointerTarget*>(target)->OnPointerDown();
    // A handler without a threshold starts dragging at the press itself, with zero delta.
    if (Component* d = Alive(Handle<Component>(drag)); d && !dynamic_cast<DragHandler*>(d)->UsesDragThreshold()) {
        // Found again, because OnPointerDown ran in between and may have emptied or shifted
        // pointers_.
        auto it = FindPointer(id);
        if (it == pointers_.end()) return;
        it->second.dragging = true;
        dynamic_cast<DragHandler*>(d)->OnBeginDrag(Event(id, position, position, Vec2(0.f)));
    }
}

void UiSystem::Move(int id, Vec2 position) {
    auto it = FindPointer(id);
    if (it == pointers_.end()) return;
    PointerState& st = it->second;
    const Vec2 delta = position - st.lastPosition;
    st.lastPosition = position;
    if (Component* d = Alive(st.drag)) {
        auto* handler = dynamic_cast<DragHandler*>(d);
        if (!st.dragging && glm::length(position - st.pressPosition) >= kDragThreshold) {
            st.dragging = true;
            // A drag that takes over a press (a scroll view's tile) cancels it.
            if (st.press && st.press.Get() != d) ReleasePress(st, false);
            // The first drag event covers the whole way since the press, so no motion is lost:
            // pressed at x 100, moved to 106 (nothing yet), then to 112, it passes 12 and not the
            // last step of 6.
            const Vec2 sincePress = position - st.pressPosition;
            handler->OnBeginDrag(Event(id, position, st.pressPosition, sincePress));
            handler->OnDrag(Event(id, position, st.pressPosition, sincePress));
        } else if (st.dragging) {
            handler->OnDrag(Event(id, position, st.pressPosition, delta));
        }
    }
    // Sliding off what it pressed releases it, without a click. A slider or a
    // stick being dragged keeps its press.
    if (Component* p = st.press.Get(); p && !(st.dragging && st.drag.Get() == p)) {
        // Letting go here clears st.press, so sliding back onto the element neither presses it
        // again nor clicks it.
        if (TargetUnder(position) != p) ReleasePress(st, false);
    }
}

void UiSystem::Release(int id, Vec2 position) {
    auto it = FindPointer(id);
    if (it == pointers_.end()) return;
    // Copied and erased first, so handlers that change pointers_ cannot pull the state away while
    // it is in use.
    PointerState st = it->second;
    pointers_.erase(it);
    // Whether it counts as a click is settled before OnPointerUp runs, since that call may change
    // what is under the pointer.
    if (Component* p = st.press.Get()) ReleasePress(st, TargetUnder(position) == p);
    if (Component* d = Alive(st.drag); d && st.dragging) {
        dynamic_cast<DragHandler*>(d)->OnEndDrag(Event(id, position, st.pressPosition, Vec2(0.f)));
    }
}

void UiSystem::ReleasePress(PointerState& st, bool click) {
    Component* c = st.press.Get();
    // Cleared before any handler runs, so a nested call cannot send a second release for the same
    // press.
    st.press.Reset();
    if (!c) return;
    if (!Alive(Handle<Component>(c))) {
        // Hidden or switched off while held: no events into a hidden screen.
        if (auto* s = dynamic_cast<Selectable*>(c)) s->CancelPress();
        return;
    }
    auto* target = dynamic_cast<PointerTarget*>(c);
    const Handle<Component> keep(c);
    target->OnPointerUp();
    // Asked again because OnPointerUp may have hidden or destroyed the component.
    if (click && Alive(keep)) target->OnPointerClick();
}

void UiSystem::UpdateHover() {
    Selectable* now = nullptr;
    // Only pointer -1, the mouse, highlights, and only while not pressed: holding the button
    // leaves now null and takes the highlight off.
    for (const Pointer& p : Input::pointers()) {
        if (p.id == -1 && !p.pressed) now = dynamic_cast<Selectable*>(TargetUnder(p.position));
    }
    Selectable* before = hovered_.Get();
    if (before == now) return;
    if (before) before->SetHighlighted(false);
    if (now) now->SetHighlighted(true);
    hovered_.Reset(now);
}

// ------------------------------------------------------------------ focus

InputField* UiSystem::focused() const {
    // A field that was hidden, disabled or gave up focus itself counts as unfocused, even though
    // focus_ still points to it.
    Component* c = Alive(focus_);
    auto* f = dynamic_cast<InputField*>(c);
    return f && f->isFocused() ? f : nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    InputField* old = focused();
    // Switched before the old field is deactivated, so focused() no longer reports that one while
    // it closes. A null field just clears the focus.
    focus_.Reset(field);
    if (old && old != field) old->DeactivateInputField();
}

GameObject* UiElementAt(Vec2 windowPoint) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    UiSystem& ui = e->GetSubsystem<UiSystem>();
    // Forced, so that elements moved since the last layout are hit where they are now.
    ui.LayoutNow();
    return ui.Raycast(windowPoint);
}

} // namespace sr
