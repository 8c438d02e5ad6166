#ifndef APVECTOR_H
#define APVECTOR_H

// A fixed-length array whose every element access is range-checked. A bad
// index is fatal: one line on standard error, then exit status 1.
template <class itemType>
class apvector
{
  public:
    explicit apvector(int size);
    ~apvector();

    // Never copied or moved: two vectors must not share one array.
    apvector(const apvector&) = delete;
    apvector& operator=(const apvector&) = delete;
    apvector(apvector&&) = delete;
    apvector& operator=(apvector&&) = delete;

    itemType& operator[](int k);

  private:
    int mySize;
    itemType* myList;
};

#include "apvector.tpp"

#endif
