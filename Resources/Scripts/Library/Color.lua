-- Colour tables (components 0 to 1): made by the engine with CreateColor, read back
-- through R, G, B and A. Opaque black by default.
function CreateColor(r, g, b, a)
    return { className = "Color", R = r or 0, G = g or 0, B = b or 0, A = a or 1 }
end
