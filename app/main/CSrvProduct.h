#pragma once
// The product service: nothing of it is in use. One instance lives for the
// process (start-up's), as in every build of the program.
class CSrvProduct {
public:
    virtual ~CSrvProduct() = default;
};
