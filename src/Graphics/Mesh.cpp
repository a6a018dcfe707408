/*
 * Traces mesh lifetimes on standard output; a copy-constructed mesh prints only its destruction.
 */
#include "Graphics/Mesh.h"

#include <iostream>

Mesh::Mesh()
{
    std::cout << "Mesh: Konstruktor\n";
}

Mesh::~Mesh()
{
    std::cout << "Mesh: Destruktor\n";
}
