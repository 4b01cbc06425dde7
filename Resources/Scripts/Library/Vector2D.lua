-- Vector tables: the engine builds every 2D vector it hands to scripts with CreateVector
-- and reads X and Y back; className is how values are recognised between scripts.
function CreateVector(x, y)
    return { className = "Vector2D", X = x or 0, Y = y or 0 }
end
