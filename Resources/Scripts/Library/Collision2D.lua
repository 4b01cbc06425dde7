-- Collision result tables. The collision code calls each constructor with no arguments
-- and sets the record's fields on the table it returns; className names the record.

-- Rectangle result: id, rectangleIntersection {top, left, right, bottom},
-- contactPosition, contactOrientation.
function CreateBRECT_C()
    return { className = "BRECT_C" }
end

-- Contact with a circle: id, contactPosition, contactOrientation, penetrationDistance,
-- contactPoint[1..4], normal[1..4], numberOfIntersectedPoints, userId,
-- myLineSegmentUserId[1..4], myCircleUserId[1..4].
function CreateCIR_C()
    return { className = "CIR_C" }
end

-- Contact with a line segment: the same fields as a circle contact.
function CreateLNS_C()
    return { className = "LNS_C" }
end

-- Dynamic-geometry result: the common fields, lineSegments[...] and circles[...]
-- (one table per entry held), their current counts, deltaBuffer and the buffer counts.
function CreateDGEO_C()
    return { className = "DGEO_C" }
end

-- Tile-map result: the common fields, the counts, newEntries[...] and staticEntries[...].
function CreateTMAP_C()
    return { className = "TMAP_C" }
end

-- New tile-map entry: id, cellX, cellY, collisionSide, hotSpotIndex, position, normal, zAngle.
function CreateTMAP_DATA()
    return { className = "TMAP_DATA" }
end

-- Static tile-map entry: id, cellX, cellY, collisionSide, hotSpotIndex.
function CreateTMAP_DATA_BASE()
    return { className = "TMAP_DATA_BASE" }
end

-- Fills target[1..4] with the four values (contact points, normals, user ids).
function CreateArrayTable(target, a, b, c, d)
    target[1] = a
    target[2] = b
    target[3] = c
    target[4] = d
end

-- Fills target[1..n] with the values given (the entries of a result, possibly none).
function CreateArrayTableVar(target, ...)
    for i = 1, select("#", ...) do
        target[i] = (select(i, ...))
    end
end
