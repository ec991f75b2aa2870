// c_ROAM_TTREE: the pool of binary-triangle-tree nodes of one terrain chunk, emptied every frame
// and refilled top-down by the patches' splits. Nothing is allocated per frame.
#pragma once

// One triangle of a binary triangle tree: its two children and its three neighbours (null when
// absent). The base neighbour shares the hypotenuse, the left and right neighbours the legs.
struct c_ROAM_TRIANGLE
{
    c_ROAM_TRIANGLE* LeftChild;
    c_ROAM_TRIANGLE* RightChild;
    c_ROAM_TRIANGLE* BaseNeighbor;
    c_ROAM_TRIANGLE* LeftNeighbor;
    c_ROAM_TRIANGLE* RightNeighbor;
};

class c_ROAM_TTREE
{
  public:
    // capacity below 1 is fatal (no text).
    explicit c_ROAM_TTREE(int capacity);
    ~c_ROAM_TTREE();
    c_ROAM_TTREE(const c_ROAM_TTREE&) = delete;
    c_ROAM_TTREE& operator=(const c_ROAM_TTREE&) = delete;

    // The next node, zero-filled, or null when all are used.
    c_ROAM_TRIANGLE* Alloc();
    // With check set, a count outside 0..capacity-1 is fatal "Internal pool error [%i] !"; the
    // count is stored either way.
    void SetUsed(int count, int check);
    int Used() const { return used; }
    int Free() const { return capacity - used; }
    int Capacity() const { return capacity; }

  private:
    int capacity;
    c_ROAM_TRIANGLE* nodes;
    int used;
};
