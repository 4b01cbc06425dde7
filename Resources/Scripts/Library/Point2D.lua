-- Point tables: the engine builds every 2D position it hands to scripts with CreatePoint
-- and reads X and Y back; className is how values are recognised between scripts.
function CreatePoint(x, y)
    return { className = "Point2D", X = x or 0, Y = y or 0 }
end
