-- 3x3 matrix tables (row-major 2D affine transforms, translation in Ma02 and Ma12):
-- the engine sets Ma00 .. Ma22 on the table CreateMatrix returns. The identity by default.
function CreateMatrix()
    return {
        className = "Matrix3x3",
        Ma00 = 1, Ma01 = 0, Ma02 = 0,
        Ma10 = 0, Ma11 = 1, Ma12 = 0,
        Ma20 = 0, Ma21 = 0, Ma22 = 1,
    }
end
