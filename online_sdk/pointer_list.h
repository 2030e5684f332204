// The SDK's owning containers: a list of pointers and a map from a key to a pointer.
// Removing an element deletes the object it points to; null elements are removed without deletion.
#pragma once

#include "online_sdk/ext_alloc.h"

template <class T>
class clPointerList : public ExtAlloc::list<T*>, public virtual ExtAlloc::OverrideAllocOperators {
public:
    typedef ExtAlloc::list<T*> base_list;
    typedef typename base_list::iterator iterator;

    clPointerList() = default;
    clPointerList(const clPointerList&) = delete;
    clPointerList& operator=(const clPointerList&) = delete;

    virtual ~clPointerList() {
        for (T* item : *this) delete item;
        base_list::clear();
    }

    virtual void Clear() { EraseRange(this->begin(), this->end()); }

    virtual void PopFront() {
        if (this->empty()) return;
        delete this->front();
        this->pop_front();
    }

    virtual void PopBack() {
        if (this->empty()) return;
        delete this->back();
        this->pop_back();
    }

    virtual iterator EraseRange(iterator first, iterator last) {
        iterator it = first;
        while (it != last && it != this->end()) {
            delete *it;
            *it = nullptr;
            ++it;
        }
        base_list::erase(first, it);
        return last;
    }

    // The position must denote an element, never the end.
    virtual iterator Erase(iterator position) {
        delete *position;
        return base_list::erase(position);
    }
};

template <class K, class V>
class clPointerMap : public ExtAlloc::map<K, V*>, public virtual ExtAlloc::OverrideAllocOperators {
public:
    typedef ExtAlloc::map<K, V*> base_map;
    typedef typename base_map::iterator iterator;

    clPointerMap() = default;
    clPointerMap(const clPointerMap&) = delete;
    clPointerMap& operator=(const clPointerMap&) = delete;

    virtual ~clPointerMap() {
        for (auto& entry : *this) delete entry.second;
        base_map::clear();
    }

    virtual void Clear() { EraseRange(this->begin(), this->end()); }

    virtual void EraseKey(const K& key) {
        iterator it = this->find(key);
        if (it != this->end()) Erase(it);
    }

    virtual unsigned EraseRange(iterator first, iterator last) {
        bool whole = first == this->begin() && last == this->end();
        unsigned count = 0;
        iterator it = first;
        while (it != last && it != this->end()) {
            delete it->second;
            it->second = nullptr;
            ++count;
            ++it;
        }
        if (whole)
            base_map::clear();
        else
            base_map::erase(first, it);
        return count;
    }

    virtual iterator Erase(iterator position) {
        if (position == this->end()) return position;
        delete position->second;
        return base_map::erase(position);
    }
};
