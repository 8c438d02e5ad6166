// Member definitions of apvector; included by apvector.h, not compiled alone.

#include <cstdlib>
#include <iostream>

template <class itemType>
apvector<itemType>::apvector(int size) : mySize(size), myList(nullptr)
{
    // new[] with a negative length would throw; fail the way a bad index does.
    if (size < 0) {
        std::cerr << "Illegal vector size: " << size << std::endl;
        std::exit(1);
    }
    myList = new itemType[static_cast<std::size_t>(size)];  // not negative, checked above
}

template <class itemType>
apvector<itemType>::~apvector()
{
    delete[] myList;
}

template <class itemType>
itemType& apvector<itemType>::operator[](int k)
{
    if (k < 0 || k >= mySize) {
        std::cerr << "Illegal vector index: " << k << " max index = " << mySize - 1 << std::endl;
        std::exit(1);
    }
    return myList[k];
}
